// How a partitioned sweep reaches the other processes of a run spread over
// several (an MPI job, say), without the core knowing how: the host's
// front end fills these functions, and the run calls them from one thread
// at a time, in the same order on every process. Each process samples the
// shards it is given and keeps their documents and tokens; after each
// round the topic totals' changes are summed over the processes and each
// slice's word rows travel to the process that samples it next. No process
// is sent the whole state: the burn-in's steps read histograms of counts,
// which each process tallies over what it holds and which are then summed
// over the processes (whole numbers, so the bits are one process's), and
// for a sample, the results or a checkpoint the tokens' topics (and for a
// checkpoint the shards' streams and lists' orders) go to shard 0's
// process alone, which writes them.
#pragma once

#include <cstddef>

namespace velmora {

// Bytes of one process's state that another needs: from the process that
// samples fromShard to the one that samples toShard. Where both shards are
// one process's there is nothing to send.
struct SharedBytes {
  void* bytes;
  std::size_t size;
  int fromShard;
  int toShard;
};

struct PartitionExchange {
  void* context = nullptr;
  // Whether this process samples the shard.
  bool (*samplesShard)(void* context, int shard) = nullptr;
  // Replaces counts[0 .. n) by their sums over the processes.
  void (*sumCounts)(void* context, int* counts, int n) = nullptr;
  // Moves every piece, and returns once this process's pieces are in.
  void (*shareBytes)(void* context, const SharedBytes* pieces, int count) = nullptr;
  // Shard 0's process's value, on every process: what that process alone
  // decides (that a checkpoint's time has come, say) the others follow.
  int (*valueOfShardZero)(void* context, int value) = nullptr;
};

// Whether this process takes the whole state for a sample, the results
// and a checkpoint: the only process (exchange null), or shard 0's, which
// writes them. The others keep no sample and no result beyond the state
// of their own shards.
inline bool takesWholeState(const PartitionExchange* exchange) {
  return exchange == nullptr || exchange->samplesShard(exchange->context, 0);
}

}  // namespace velmora
