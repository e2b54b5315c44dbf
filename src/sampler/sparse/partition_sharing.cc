/*
 * Merges a round's topic changes across processes and passes ranges of the sampler's arrays
 * between them. Word rows travel by slice and topics by shard, each piece given as an address, a
 * byte length and the shards it goes from and to. The list names the pieces of all P shards, not
 * just those this process samples, and goes to the exchange in one call.
 */
#include "sampler/sparse/partition_sharing.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace velmora {
namespace {

struct Range {
  // The ends start reversed, so the first add sets both and a range without any adds counts 0.
  // Adding (10, 4) and then (20, 3) gives 10 to 23, the gap included.
  int begin = INT_MAX;
  int end = 0;
  void add(int start, int places) {
    begin = std::min(begin, start);
    end = std::max(end, start + places);
  }
  std::size_t count() const { return end > begin ? static_cast<std::size_t>(end - begin) : 0; }
};

// Each slice's word entries, found in one pass over the words.
std::vector<Range> sliceRanges(const SparseSampler& s) {
  const TokenBlocks& blocks = *s.topics.blocks;
  std::vector<Range> ranges(static_cast<std::size_t>(blocks.P));
  for (int w = 0; w < s.topics.corpus.NW; ++w)
    ranges[static_cast<std::size_t>(blocks.wordSlice[w])].add(s.words.row[w].start,
                                                               s.words.row[w].places);
  return ranges;
}

SharedBytes sliceBytes(const SparseSampler& s, const Range& range, int fromShard, int toShard) {
  const std::size_t width = s.words.wide ? 8 : 4;
  char* entries = static_cast<char*>(s.words.entries);
  // An empty slice's begin is still INT_MAX, so it must not be used as an offset.
  return {entries + (range.count() > 0 ? width * static_cast<std::size_t>(range.begin) : 0),
          width * range.count(), fromShard, toShard};
}

// A shard's tokens' topics: its P blocks, one after another.
SharedBytes shardTopics(const SparseSampler& s, int shard, int toShard) {
  const TokenBlocks& blocks = *s.topics.blocks;
  const int P = blocks.P;
  // A shard's blocks are numbered from shard * P, and the next shard's first block marks their
  // end; for the last shard that reads entry P * P.
  const int begin = blocks.groupBegin[blocks.blockGroupBegin[shard * P]];
  const int end = blocks.groupBegin[blocks.blockGroupBegin[(shard + 1) * P]];
  return {s.topics.topic + begin, sizeof(int) * static_cast<std::size_t>(end - begin), shard,
          toShard};
}

}  // namespace

void sumRoundChanges(PartitionedTopics& topics, const PartitionExchange& exchange) {
  int* first = topics.threadChange;
  for (int thread = 1; thread < topics.threads; ++thread) {
    int* change = topics.threadChange + static_cast<std::size_t>(thread) * topics.NT;
    // Clearing the other rows matters: mergeRoundChanges adds every thread's row, and would
    // otherwise count their changes twice.
    for (int t = 0; t < topics.NT; ++t) {
      first[t] += change[t];
      change[t] = 0;
    }
  }
  exchange.sumCounts(exchange.context, first, topics.NT);
}

void passSlices(SparseSampler& s, const PartitionExchange& exchange, int round) {
  const int P = s.topics.blocks->P;
  const std::vector<Range> slices = sliceRanges(s);
  std::vector<SharedBytes> pieces;
  // With P = 4 in round 1, shard 3 takes slice (3 + 1) % 4 = 0 from shard (3 + 1) % 4 = 0, which
  // sampled it in round 0.
  for (int shard = 0; shard < P; ++shard)
    pieces.push_back(sliceBytes(s, slices[static_cast<std::size_t>((shard + round) % P)],
                                (shard + 1) % P, shard));
  exchange.shareBytes(exchange.context, pieces.data(), static_cast<int>(pieces.size()));
}

void gatherTopicsToShardZero(SparseSampler& s, const PartitionExchange& exchange) {
  std::vector<SharedBytes> pieces;
  for (int shard = 0; shard < s.topics.blocks->P; ++shard) pieces.push_back(shardTopics(s, shard, 0));
  exchange.shareBytes(exchange.context, pieces.data(), static_cast<int>(pieces.size()));
}

}  // namespace velmora
