// The options of a partitioned sweep and what they allow: P, the number
// of shards and slices, on which the results depend, and T, the threads
// that share each round's P blocks, on which they do not. The default P is
// fixed, so that one command gives the same bits on any machine and with
// any number of threads up to it: 16, so that a machine of up to 16 cores
// sweeps on every core, at some cost on one thread against 8 (a document
// is cut into more groups; docs/sparse_samplers.md).
#pragma once

#include <optional>
#include <string>

#include "sampler/sparse/corpus_view.h"

namespace velmora {

inline constexpr int kDefaultPartitions = domain::kDefaultPartitions;
inline constexpr int kMaxPartitions = domain::kMaxPartitions;

struct PartitionedSweepOptions {
  int partitions = kDefaultPartitions;  // P: 1 .. kMaxPartitions
  int threads = 1;                      // T: 1 .. P
};

// What is wrong with the options, in words, or an empty string.
std::string findPartitionedOptionsError(const PartitionedSweepOptions& options);

// A class's alpha entry that keeps a partitioned sampler from the model,
// for a front end to word: not a finite number of 0 or more, or not 0
// outside the class's open topics.
enum class AlphaFault { kNotFiniteOrNegative, kOutsideOpenTopics };
struct AlphaFinding {
  AlphaFault fault;
  int classNumber;  // from 0
  int topic;        // from 0
  double value;
};

// The first such entry, class by class and topic by topic, over NC
// classes' alpha vectors of classTopicEnd[NC - 1] topics each.
std::optional<AlphaFinding> findPartitionedAlphaFinding(const int* classTopicEnd, int NC,
                                                        const double* const* classAlpha);

// What keeps a partitioned sampler from this model, or an empty string:
// every class's alpha (NC vectors of NT) must be finite, 0 or more, and 0
// outside the class's open topics (the shared block and its own); every
// token's class must have an open topic, and every token's topic (the
// corpus's order; null: not checked) must lie among them.
std::string findPartitionedModelError(const CorpusView& corpus, const double* const* classAlpha,
                                      const int* tokenTopic);

}  // namespace velmora
