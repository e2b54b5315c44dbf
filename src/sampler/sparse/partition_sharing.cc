#include "sampler/sparse/partition_sharing.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "sampler/sparse/host_arrays.h"

namespace velmora {
namespace {

struct Range {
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
  return {entries + (range.count() > 0 ? width * static_cast<std::size_t>(range.begin) : 0),
          width * range.count(), fromShard, toShard};
}

// Shard `shard`'s tokens' topics, from its process to shard 0's, which
// puts them at their places in the corpus's order.
void gatherShardTopics(const SparseSampler& s, const PartitionExchange& exchange, int shard,
                       bool gathers, int* tokenTopic) {
  const TokenBlocks& blocks = *s.topics.blocks;
  SharedBytes piece{nullptr, 0, shard, 0};
  if (!gathers) {
    if (exchange.samplesShard(exchange.context, shard)) {
      const int begin = shardTokensBegin(blocks, shard);
      piece.bytes = s.topics.topic + begin;
      piece.size = sizeof(int) * static_cast<std::size_t>(shardTokensEnd(blocks, shard) - begin);
    }
    exchange.shareBytes(exchange.context, &piece, 1);
    return;
  }
  int count = 0;
  int* token = shardTokensInBlockOrder(s.topics.corpus, blocks, shard, count);
  int* topic = allocateHostArray<int>(count);
  piece.bytes = topic;
  piece.size = sizeof(int) * static_cast<std::size_t>(count);
  exchange.shareBytes(exchange.context, &piece, 1);
  for (int k = 0; k < count; ++k) tokenTopic[token[k]] = topic[k];
  releaseHostArray(topic);
  releaseHostArray(token);
}

}  // namespace

void sumRoundChanges(PartitionedTopics& topics, const PartitionExchange& exchange) {
  int* first = topics.threadChange;
  for (int thread = 1; thread < topics.threads; ++thread) {
    int* change = topics.threadChange + static_cast<std::size_t>(thread) * topics.NT;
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
  for (int shard = 0; shard < P; ++shard)
    pieces.push_back(sliceBytes(s, slices[static_cast<std::size_t>((shard + round) % P)],
                                (shard + 1) % P, shard));
  exchange.shareBytes(exchange.context, pieces.data(), static_cast<int>(pieces.size()));
}

void gatherTopicsToShardZero(const SparseSampler& s, const PartitionExchange& exchange,
                             int* tokenTopic) {
  const bool gathers = takesWholeState(&exchange);
  if (gathers) copyTopicsOut(s.topics, tokenTopic);
  for (int shard = 0; shard < s.topics.blocks->P; ++shard) {
    const bool own = exchange.samplesShard(exchange.context, shard);
    if (gathers && own) continue;
    gatherShardTopics(s, exchange, shard, gathers, tokenTopic);
  }
}

}  // namespace velmora
