// What every partitioned sampler keeps besides its own count layouts: the
// tokens' topics in the blocks' order, the topic totals as of the last
// merge, each thread's changes to them in the current round and each
// shard's random stream.
#pragma once

#include <cstdint>

#include "sampler/sparse/corpus_view.h"
#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/shard_stream.h"
#include "sampler/sparse/token_blocks.h"

namespace velmora {

struct PartitionedTopics {
  CorpusView corpus;
  const TokenBlocks* blocks = nullptr;
  int NT = 0;
  int threads = 0;
  int* topic = nullptr;           // the blocks' tokens, in their order
  int* topicCount = nullptr;      // NT: the totals as of the last merge
  int* threadChange = nullptr;    // threads * NT: what each thread's blocks changed this round
  ShardStream** streams = nullptr;  // P, each on cache lines of its own
  LineBlock streamLines;
};

PartitionedTopics createPartitionedTopics(const CorpusView& corpus, const TokenBlocks& blocks,
                                          const int* tokenTopic, std::uint64_t seed, int threads);
void releasePartitionedTopics(PartitionedTopics& topics);

// A block's totals at its end less those at the round's start, added to
// its thread's changes.
void noteBlockChanges(PartitionedTopics& topics, int thread, const int* blockTopicCount);
// After a round: every thread's changes added to the totals (whole
// numbers, so the order does not matter), and cleared.
void mergeRoundChanges(PartitionedTopics& topics);

// The held tokens' topics at their places in the corpus's order (every
// token's where every shard is held).
void copyTopicsOut(const PartitionedTopics& topics, int* tokenTopic);
// Dense counts of the held tokens' current topics, row-major as the run
// keeps them (word w, topic t at w*NT + t; document d at d*NT + t), and
// their totals; any may be null.
void copyCountsOut(const PartitionedTopics& topics, int* wordTopicCount, int* docTopicCount,
                   int* topicCount);

// First topics for the tokens (the corpus's order), each drawn uniformly
// among its class's open topics from a stream of the seed.
void drawFirstTopics(const CorpusView& corpus, std::uint64_t seed, int* tokenTopic);

}  // namespace velmora
