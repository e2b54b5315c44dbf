#include "sampler/sparse/partition_sharing.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "sampler/sparse/host_arrays.h"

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

// Each shard's tokens' topics in the blocks' order, from its process to
// shard 0's, one shard an exchange, in the order of the shards.
void sendShardTopics(const SparseSampler& s, const PartitionExchange& exchange) {
  const TokenBlocks& blocks = *s.topics.blocks;
  for (int shard = 0; shard < blocks.P; ++shard) {
    SharedBytes piece{nullptr, 0, shard, 0};
    if (exchange.samplesShard(exchange.context, shard)) {
      const int begin = shardTokensBegin(blocks, shard);
      piece.bytes = s.topics.topic + begin;
      piece.size = sizeof(int) * static_cast<std::size_t>(shardTokensEnd(blocks, shard) - begin);
    }
    exchange.shareBytes(exchange.context, &piece, 1);
  }
}

// The next shards shard 0's process does not hold, from `next` on, as many
// as it holds (so that what it works out for them is about the size of
// its own part); returns the shard after the last of them.
int nextGroup(const std::vector<unsigned char>& held, int next, int size,
              std::vector<unsigned char>& group) {
  std::fill(group.begin(), group.end(), 0);
  int taken = 0;
  int end = next;
  for (; end < static_cast<int>(held.size()) && taken < size; ++end)
    if (held[static_cast<std::size_t>(end)] == 0) {
      group[static_cast<std::size_t>(end)] = 1;
      ++taken;
    }
  return taken > 0 ? end : next;
}

// On shard 0's process: the shards it does not hold, a group at a time,
// each group's tokens found in one pass over the corpus, each of its
// shards' topics received on its own and put at their tokens' places.
void receiveShardTopics(const SparseSampler& s, const PartitionExchange& exchange,
                        int* tokenTopic) {
  const TokenBlocks& blocks = *s.topics.blocks;
  const CorpusView& corpus = s.topics.corpus;
  std::vector<unsigned char> held(static_cast<std::size_t>(blocks.P));
  int heldCount = 0;
  for (int shard = 0; shard < blocks.P; ++shard) {
    held[static_cast<std::size_t>(shard)] = exchange.samplesShard(exchange.context, shard) ? 1 : 0;
    heldCount += held[static_cast<std::size_t>(shard)];
  }
  std::vector<unsigned char> group(held.size());
  for (int next = 0, end; (end = nextGroup(held, next, heldCount, group)) != next; next = end) {
    int count = 0;
    int* token = shardTokensInBlockOrder(corpus, blocks, group.data(), count);
    int* topic = allocateHostArray<int>(count);
    int k = 0;
    for (int shard = next; shard < end; ++shard) {
      if (group[static_cast<std::size_t>(shard)] == 0) continue;
      const int begin = k;
      while (k < count && blocks.docShard[corpus.tokenDoc[token[k]]] == shard) ++k;
      SharedBytes piece{topic + begin, sizeof(int) * static_cast<std::size_t>(k - begin), shard, 0};
      exchange.shareBytes(exchange.context, &piece, 1);
    }
    for (int i = 0; i < count; ++i) tokenTopic[token[i]] = topic[i];
    releaseHostArray(topic);
    releaseHostArray(token);
  }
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

void gatherTopicsToShardZero(const SparseSampler& s, const PartitionExchange& exchange,
                             int* tokenTopic) {
  if (!takesWholeState(&exchange)) {
    sendShardTopics(s, exchange);
    return;
  }
  copyTopicsOut(s.topics, tokenTopic);
  receiveShardTopics(s, exchange, tokenTopic);
}

}  // namespace velmora
