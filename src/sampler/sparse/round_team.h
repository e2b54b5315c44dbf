// The rounds of a partitioned sweep on a team of threads. In each of the P
// rounds every shard's block is sampled once, each by one thread, blocks
// taken in turn by whichever thread is free; after the round one thread
// merges what the blocks changed while the others wait. Which thread takes
// which block is left to scheduling, so a block's work must depend on its
// round and shard alone (and may use per-thread scratch).
#pragma once

namespace velmora {

struct RoundWork {
  void* context;
  void (*sampleBlock)(void* context, int thread, int round, int shard);
  void (*mergeRound)(void* context, int round);
};

// Runs the P rounds on the calling thread and threads - 1 others (fewer
// where a thread cannot be started). The work must not reach the host.
void runRounds(int P, int threads, const RoundWork& work);

}  // namespace velmora
