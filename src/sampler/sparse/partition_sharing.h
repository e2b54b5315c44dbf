// What a partitioned sweep spread over processes shares (partition
// exchange, sampler/api/partition_exchange.h): the changes of the topic
// totals after each round, each slice's word rows before the round that
// samples them elsewhere, and after the sweep the whole state. The pieces
// are contiguous ranges of the sampler's arrays: a slice's rows are stored
// together (the word lists in slice order), as are a shard's document rows
// (in the blocks' order) and its tokens' topics (block after block).
#pragma once

#include "sampler/api/partition_exchange.h"
#include "sampler/sparse/sparse_sampler.h"

namespace velmora {

// Every thread's changes of the round summed over the processes, left as
// thread 0's changes (the others cleared), for the merge.
void sumRoundChanges(PartitionedTopics& topics, const PartitionExchange& exchange);

// Before round `round` (1 .. P-1): each shard's slice of that round, from
// the shard that sampled it in the round before.
void passSlices(SparseSampler& sampler, const PartitionExchange& exchange, int round);

// After the sweep: every slice's rows from the shard that sampled it
// last, every shard's document rows and tokens' topics from that shard.
void shareWholeState(SparseSampler& sampler, const PartitionExchange& exchange);

}  // namespace velmora
