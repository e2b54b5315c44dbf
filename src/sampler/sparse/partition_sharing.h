// What a partitioned sweep spread over processes shares (partition
// exchange, sampler/api/partition_exchange.h): the changes of the topic
// totals after each round, each slice's word rows before the round that
// samples them elsewhere (after the last round, for round 0 of the next
// sweep), and for a sample or the results every shard's tokens' topics to
// the process of shard 0. A shard's documents never leave its process. The
// pieces are contiguous ranges of the sampler's arrays: a slice's rows are
// stored together (the word lists in slice order), as are a shard's
// tokens' topics (block after block), which each process holds for its
// own shards alone.
#pragma once

#include "sampler/api/partition_exchange.h"
#include "sampler/sparse/sparse_sampler.h"

namespace velmora {

// Every thread's changes of the round summed over the processes, left as
// thread 0's changes (the others cleared), for the merge.
void sumRoundChanges(PartitionedTopics& topics, const PartitionExchange& exchange);

// Before round `round`: each shard's slice of that round, from the shard
// that sampled it in the round before (for round 0, in the last round of
// the sweep before).
void passSlices(SparseSampler& sampler, const PartitionExchange& exchange, int round);

// Every shard's tokens' topics from its process to shard 0's, into
// tokenTopic (ntokens, the corpus's order; unused elsewhere), shard by
// shard: shard 0's process takes the others' in groups of as many shards
// as it holds, working out where a group's tokens lie in the corpus, so
// that beside tokenTopic it holds no more than about its own part again.
void gatherTopicsToShardZero(const SparseSampler& sampler, const PartitionExchange& exchange,
                             int* tokenTopic);

}  // namespace velmora
