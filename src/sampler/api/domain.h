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

// The priors' sound range. The defined call takes any beta > 0 and any
// alpha entry >= 0 and stores whatever its arithmetic makes of them; every
// other entry point takes beta, and every alpha entry that is not 0 (a
// topic switched off), from kLeastPrior to kGreatestPrior, where that
// arithmetic keeps its meaning (docs/reliability.md):
// - At the bottom, log-gamma's shift 7 - x rounds to 7 for x <= 2^-51, so
//   lgamma(beta) is +inf and the burn-in log-likelihood NaN (2^-51 is about
//   4.4e-16); psi(x) is about -1/x, which is infinite for a subnormal x and
//   for x below 1/DBL_MAX, so the beta step's W - K*p and the alpha step's
//   sums of -psi(alpha) over up to 2^31 documents become inf - inf or
//   overflow. From 1e-15 up, -psi is at most 1e15 and those sums stay below
//   2^31 * 1e15.
// - At the top, psi of a whole or half-whole argument x sums about x terms
//   (its defined cost): an alpha of 2e9 costs seconds a call and a burn-in
//   iteration minutes. Up to 1e6 a call costs at most about a millisecond.
//   The sums the steps and the sweep form of priors and counts, NW*beta, a
//   class's alpha total over NT <= 2^31-1 topics, plus up to 2^31-1 tokens,
//   stay below 2^31 * (1e6 + 1) < 2^51, where doubles lie at most 1/4
//   apart: a count of one token changes every such sum, and psi(n + a) -
//   psi(a) keeps about nine digits.
inline constexpr double kLeastPrior = 1e-15;
inline constexpr double kGreatestPrior = 1e6;
inline bool betaIsSound(double beta) {
  return beta >= kLeastPrior && beta <= kGreatestPrior;
}
inline bool alphaEntryIsSound(double alpha) {
  return alpha == 0.0 || (alpha >= kLeastPrior && alpha <= kGreatestPrior);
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

// The sparse sampler's partitions P, on which its results depend: a fixed
// default, so that one command gives the same bits on any machine, and 1
// to kMaxPartitions. Its sweep runs on 1 to P threads, on which they do
// not depend: the default of 16 lets the sweep use every core of a machine
// of up to 16 (docs/sparse_samplers.md has its cost against 8).
inline constexpr int kDefaultPartitions = 16;
inline constexpr int kMaxPartitions = 256;
inline bool partitionsFit(int P) { return P >= 1 && P <= kMaxPartitions; }
inline bool sweepThreadsFit(int T, int P) { return T >= 1 && T <= P; }

}  // namespace domain
}  // namespace velmora
