// The partitioned sweep spread over R processes: which process samples
// which shard, and which word-topic slice travels where between rounds.
//
// The documents are in P shards and the vocabulary in P slices; in round r
// (0 .. P-1) shard i samples its tokens of slice (i + r) mod P. Shards go
// to processes in contiguous ranges, so before round r + 1 shard i takes
// the slice that shard i + 1 (mod P) sampled in round r, and that slice
// crosses between processes only where shard i + 1 is the first of the
// next process's range: R moves a round for R > 1, none for R = 1. The
// topic totals are summed over the processes after every round.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::distributed {

struct SliceMove {
  int slice;
  int fromRank;
  int toRank;
};

class RoundPlan {
 public:
  // 1 <= R <= P; throws std::invalid_argument otherwise.
  RoundPlan(int P, int R);

  int shards() const { return P_; }
  int ranks() const { return R_; }
  // Rank k samples shards firstShard(k) .. firstShard(k + 1) - 1, at most
  // one shard more than any other rank.
  int firstShard(int rank) const;
  int rankOfShard(int shard) const;
  // The slice shard `shard` samples in round `round` (0 .. P-1).
  int sliceOf(int shard, int round) const;
  // The slices that cross between ranks after round `round`, for the next
  // round (round P-1 is followed by round 0 of the next sweep).
  std::vector<SliceMove> movesAfter(int round) const;

 private:
  int P_;
  int R_;
};

// The bytes that cross between ranks in one round, with dense slices of
// 4-byte counts over vocabulary slices of NW/P words: R slices of
// NW*NT*4/P bytes for R > 1, and the sum of the NT 4-byte topic totals
// over R ranks (a ring all-reduce sends 2*(R-1)/R * NT*4 bytes from each
// rank, 2*(R-1)*NT*4 in all).
std::int64_t denseSliceBytesPerRound(std::int64_t NW, std::int64_t NT, int P, int R);
std::int64_t totalsBytesPerRound(std::int64_t NT, int R);

}  // namespace velmora::distributed
