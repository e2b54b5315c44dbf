// The plan of the partitioned sweep over R processes: the shards' ranges,
// and that the moves after each round bring every shard the slice it
// samples next, with R moves a round around the ring of ranks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "distributed/round_plan.h"

namespace velmora::distributed {
namespace {

struct Shape {
  int P, R;
};
const Shape kShapes[] = {{1, 1}, {8, 1}, {8, 2}, {8, 3}, {8, 8}, {16, 4}, {7, 5}, {256, 12}};

TEST(RoundPlan, GivesEveryRankAContiguousRangeOfNearlyEqualSize) {
  for (const Shape& shape : kShapes) {
    const RoundPlan plan(shape.P, shape.R);
    EXPECT_EQ(plan.firstShard(0), 0);
    EXPECT_EQ(plan.firstShard(shape.R), shape.P);
    for (int rank = 0; rank < shape.R; ++rank) {
      const int size = plan.firstShard(rank + 1) - plan.firstShard(rank);
      EXPECT_GE(size, shape.P / shape.R) << shape.P << " " << shape.R;
      EXPECT_LE(size, shape.P / shape.R + 1) << shape.P << " " << shape.R;
      for (int shard = plan.firstShard(rank); shard < plan.firstShard(rank + 1); ++shard)
        EXPECT_EQ(plan.rankOfShard(shard), rank) << shape.P << " " << shape.R;
    }
  }
}

TEST(RoundPlan, MovesBringEachShardItsNextSliceAroundTheRing) {
  for (const Shape& shape : kShapes) {
    const RoundPlan plan(shape.P, shape.R);
    // Where each slice is held: in round 0 slice s is shard s's.
    std::vector<int> rankOfSlice(static_cast<std::size_t>(shape.P));
    for (int s = 0; s < shape.P; ++s) rankOfSlice[static_cast<std::size_t>(s)] = plan.rankOfShard(s);
    // Two sweeps, so that the wrap from round P-1 to round 0 is seen too.
    for (int step = 0; step < 2 * shape.P; ++step) {
      const int round = step % shape.P;
      for (int shard = 0; shard < shape.P; ++shard)
        ASSERT_EQ(rankOfSlice[static_cast<std::size_t>(plan.sliceOf(shard, round))],
                  plan.rankOfShard(shard))
            << "P " << shape.P << " R " << shape.R << " round " << round << " shard " << shard;
      const std::vector<SliceMove> moves = plan.movesAfter(round);
      EXPECT_EQ(moves.size(), static_cast<std::size_t>(shape.R > 1 ? shape.R : 0));
      for (const SliceMove& move : moves) {
        ASSERT_EQ(rankOfSlice[static_cast<std::size_t>(move.slice)], move.fromRank);
        EXPECT_EQ(move.toRank, (move.fromRank + shape.R - 1) % shape.R);
        rankOfSlice[static_cast<std::size_t>(move.slice)] = move.toRank;
      }
    }
  }
}

TEST(RoundPlan, RefusesMoreRanksThanShards) {
  EXPECT_THROW(RoundPlan(4, 5), std::invalid_argument);
  EXPECT_THROW(RoundPlan(0, 1), std::invalid_argument);
  EXPECT_THROW(RoundPlan(4, 0), std::invalid_argument);
}

TEST(RoundPlan, BytesPerRound) {
  // NW = 1,000,000 words, NT = 1,000, P = 64: a dense slice is 62.5 MB.
  EXPECT_EQ(denseSliceBytesPerRound(1000000, 1000, 64, 1), 0);
  EXPECT_EQ(denseSliceBytesPerRound(1000000, 1000, 64, 8), 8 * 62500000LL);
  EXPECT_EQ(totalsBytesPerRound(1000, 1), 0);
  EXPECT_EQ(totalsBytesPerRound(1000, 8), 2 * 7 * 4000);
}

}  // namespace
}  // namespace velmora::distributed
