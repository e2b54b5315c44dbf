// The partition exchange (sampler/api/partition_exchange.h) over MPI: the
// processes of MPI_COMM_WORLD sample the shards of the round plan
// (round_plan.h), counts (the topic totals' changes, the burn-in's
// histograms) are summed by MPI_Allreduce, and slices and tokens' topics
// travel point to point; shard 0's process's values reach the others by
// MPI_Bcast. The run calls it from one thread at a time, which
// MPI_THREAD_SERIALIZED allows.
#pragma once

#include "distributed/round_plan.h"
#include "sampler/api/partition_exchange.h"

namespace velmora::distributed {

class MpiExchange {
 public:
  // P partitions over the processes of MPI_COMM_WORLD (at most P), after
  // MPI_Init_thread.
  explicit MpiExchange(int P);

  const PartitionExchange& exchange() const { return exchange_; }
  int rank() const { return rank_; }
  int ranks() const { return plan_.ranks(); }

 private:
  static bool samplesShard(void* self, int shard);
  static void sumCounts(void* self, int* counts, int n);
  static void shareBytes(void* self, const SharedBytes* pieces, int count);
  static int valueOfShardZero(void* self, int value);

  int rank_;
  RoundPlan plan_;
  PartitionExchange exchange_;
};

// The processes of MPI_COMM_WORLD.
int worldSize();

}  // namespace velmora::distributed
