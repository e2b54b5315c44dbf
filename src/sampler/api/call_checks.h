// What a call of the sampler may be given, checked once for every front
// end over read-only views of its own arrays (fit()'s 0-based ints, the
// MEX function's 1-based MATLAB arrays of any numeric class). What is
// wrong is a plain finding, which each front end words in its own
// spelling (tokenWord[6], WS(7)). The checks come in the stages the MEX
// function makes them in, so that a front end can put its own checks of
// how it holds the call (array classes, lengths, conversions) between
// them. None allocates: the MEX function's error exit runs no destructor.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora {

// A front end's array of whole numbers, read through its own conversion.
struct NumberView {
  const void* array = nullptr;
  // The first of entries 0..count-1 whose number lies outside
  // 0..range-1, or count where there is none.
  std::uint64_t (*findOutside)(const void* array, std::uint64_t count, int range) = nullptr;
  // Entry k as a 0-based number, for one that findOutside has passed.
  int (*at)(const void* array, std::uint64_t k) = nullptr;
};

// The call's sizes, each a whole number in the int range already.
struct CallSizes {
  std::uint64_t ntokens = 0;
  int NW = 0, ND = 0, NC = 0, N = 0, NS = 0, LAG = 0;
};

// The priors: beta and each class's vector of NT entries (alphaOf(alpha, c)).
// With soundRange, every value must also lie where the sampler's
// arithmetic is sound (domain.h); the defined call needs it not.
struct PriorView {
  double beta = 0.0;
  const void* alpha = nullptr;
  const double* (*alphaOf)(const void* alpha, int c) = nullptr;
  bool soundRange = false;
};

// The corpus: each document's class (ND), each token's word and document
// (ntokens), each class's topics (NC, every one 0 or more).
struct CallCorpusView {
  NumberView docClass;
  NumberView tokenWord;
  NumberView tokenDoc;
  NumberView classTopics;
};

enum class CallFault {
  kNoClass,                  // NC < 1
  kNegativeNW,               // NW < 0 (and so on)
  kNegativeND,
  kNegativeN,
  kNegativeNS,
  kTooManyTokens,            // more than 2^31-1
  kTooManyTopics,            // NT past 2^31-1
  kNoTopics,                 // NT = 0
  kWordTopicArrayTooLarge,   // NW*NT past 2^31-1
  kDocTopicArrayTooLarge,    // ND*NT past 2^31-1
  kIterationsOutsideInt,     // N + NS*LAG
  kBetaNotFinite,            // value
  kBetaNotPositive,          // value
  kBetaNotSound,             // value
  kAlphaNotFinite,           // classNumber, topic, value
  kAlphaNegative,            // classNumber, topic, value
  kAlphaNotSound,            // classNumber, topic, value
  kDocClassOutside,          // index: the document
  kTokenWordOutside,         // index: the token
  kTokenDocOutside,          // index: the token
  kClassWithoutOpenTopic,    // classNumber, index: its first token, document
};

struct CallFinding {
  CallFault fault;
  int classNumber = 0;
  int topic = 0;
  std::uint64_t index = 0;
  int document = 0;
  double value = 0.0;
};

// NC at least 1; NW, ND, N and NS not negative.
std::optional<CallFinding> findSizeFinding(const CallSizes& sizes);

// With NT the sum of the class topics: the tokens, NT, the count arrays
// and the iterations within the int range, and some topic.
std::optional<CallFinding> findShapeFinding(const CallSizes& sizes, std::int64_t NT);

// beta positive and finite, every alpha entry finite and 0 or more.
std::optional<CallFinding> findPriorFinding(const PriorView& priors, int NC, int NT);

// Every class, word and document number in range, and every token's class
// with an open topic to draw its first topic from (domain.h).
std::optional<CallFinding> findCorpusFinding(const CallCorpusView& corpus, const CallSizes& sizes);

// The views of 0-based int arrays, as fit() holds them.
NumberView intNumbers(const int* values);

}  // namespace velmora
