// The sampler's domain, one module for every front end (the MEX gateway,
// the C++ interface and the tool) and for the sampler itself: the topics
// open to each class, the classes that cannot hold tokens, the int-range
// limits of a call's sizes, and the constants of the defined call. Each
// front end checks a call with these predicates and words its own message,
// so that all of them accept the same calls.
#pragma once

#include <cstdint>

namespace velmora {
namespace domain {

// Every size, count, index and iteration number of a call is an int.
inline constexpr std::int64_t kIntMax = 2147483647;
inline constexpr std::int64_t kIntMin = -kIntMax - 1;

inline bool fitsInt(std::int64_t value) { return value >= kIntMin && value <= kIntMax; }

// A number whose truncation toward zero is an int (false for NaN and the
// infinities): what a MATLAB number must be to be read as one of the call's
// ints.
inline bool truncatesToInt(double value) {
  return value > -2147483649.0 && value < 2147483648.0;
}

// The int-range limits of a call, on 64-bit values: the tokens, the total
// of the topic blocks NT, the count arrays of NW*NT and ND*NT ints, and the
// run's N + NS*LAG iterations (NS*LAG alone may lie outside the range).
inline bool tokenCountFits(std::uint64_t ntokens) {
  return ntokens <= static_cast<std::uint64_t>(kIntMax);
}
inline bool topicCountFits(std::int64_t NT) { return NT <= kIntMax; }
inline bool countArrayFits(std::int64_t rows, std::int64_t NT) { return rows * NT <= kIntMax; }
inline bool iterationsFit(std::int64_t N, std::int64_t NS, std::int64_t LAG) {
  return fitsInt(N + NS * LAG);
}

// The topics open to class c: the shared block, and for every class after
// class 0 its own block too. A token's first topic is drawn among them.
inline std::int64_t openTopicCount(std::int64_t sharedTopics, std::int64_t ownTopics, int c) {
  return c == 0 ? sharedTopics : sharedTopics + ownTopics;
}

// A class whose documents hold tokens but that has no open topic: the call
// is outside the domain, since those tokens have no first topic to draw.
inline bool tokensWithoutOpenTopic(bool holdsTokens, std::int64_t openTopics) {
  return holdsTokens && openTopics == 0;
}

// Class c's open topics as topic numbers, from the blocks' ends (block c
// ends, exclusive, at classTopicEnd[c]): the shared block 0 .. sharedEnd-1
// and the class's block blockBegin .. blockEnd-1, empty for class 0
// (blockBegin = blockEnd = sharedEnd).
struct OpenTopics {
  int sharedEnd;
  int blockBegin;
  int blockEnd;

  int count() const { return sharedEnd + (blockEnd - blockBegin); }
  bool holds(int t) const { return t < sharedEnd || (t >= blockBegin && t < blockEnd); }
  // The topic at offset x, 0 <= x < count(): the shared block first.
  int at(int x) const { return x < sharedEnd ? x : blockBegin + (x - sharedEnd); }
};

inline OpenTopics openTopicsOf(const int* classTopicEnd, int c) {
  const int sharedEnd = classTopicEnd[0];
  if (c == 0) return {sharedEnd, sharedEnd, sharedEnd};
  return {sharedEnd, classTopicEnd[c - 1], classTopicEnd[c]};
}

// The generator's seed for a call's SEED: 2*SEED + 1 modulo 2^32.
inline unsigned long generatorSeedFor(int SEED) {
  return static_cast<unsigned long>((2u * static_cast<unsigned int>(SEED) + 1u) & 0xFFFFFFFFu);
}

// The burn-in's alpha step runs on 1 to kMaxBurninThreads threads.
inline constexpr int kMaxBurninThreads = 8;

}  // namespace domain
}  // namespace velmora
