#include "distributed/round_plan.h"

#include <stdexcept>

namespace velmora::distributed {

RoundPlan::RoundPlan(int P, int R) : P_(P), R_(R) {
  if (P < 1 || R < 1 || R > P)
    throw std::invalid_argument("a round plan needs 1 <= R <= P, not P = " + std::to_string(P) +
                                " and R = " + std::to_string(R));
}

int RoundPlan::firstShard(int rank) const {
  return static_cast<int>(static_cast<std::int64_t>(rank) * P_ / R_);
}

int RoundPlan::rankOfShard(int shard) const {
  // The last rank whose range starts at or before the shard.
  int rank = static_cast<int>((static_cast<std::int64_t>(shard) * R_) / P_);
  while (rank + 1 < R_ && firstShard(rank + 1) <= shard) ++rank;
  while (firstShard(rank) > shard) --rank;
  return rank;
}

int RoundPlan::sliceOf(int shard, int round) const { return (shard + round) % P_; }

std::vector<SliceMove> RoundPlan::movesAfter(int round) const {
  std::vector<SliceMove> moves;
  for (int shard = 0; shard < P_; ++shard) {
    const int giver = (shard + 1) % P_;
    const int from = rankOfShard(giver);
    const int to = rankOfShard(shard);
    if (from != to) moves.push_back({sliceOf(giver, round), from, to});
  }
  return moves;
}

std::int64_t denseSliceBytesPerRound(std::int64_t NW, std::int64_t NT, int P, int R) {
  return R > 1 ? R * (NW * NT * 4 / P) : 0;
}

std::int64_t totalsBytesPerRound(std::int64_t NT, int R) { return 2 * (R - 1) * NT * 4; }

}  // namespace velmora::distributed
