#include "sampler/sparse/checkpoint_gathering.h"

#include <cstddef>

#include "sampler/sparse/partition_sharing.h"

namespace velmora {
namespace {

// One shard's lists, as its process sends them: each list's length (its
// slice's words in ascending order, then its documents in ascending
// order) and the topics of the used places, list after list.
struct ShardLists {
  std::vector<std::int32_t> lengths;
  std::vector<std::int32_t> topics;
  std::size_t nextLength = 0;  // where the assembly has got to
  std::size_t nextTopic = 0;
};

std::size_t at(int index) { return static_cast<std::size_t>(index); }

std::vector<unsigned char> heldShards(int P, const PartitionExchange* exchange) {
  std::vector<unsigned char> held(at(P), 1);
  if (exchange == nullptr) return held;
  for (int shard = 0; shard < P; ++shard)
    held[at(shard)] = exchange->samplesShard(exchange->context, shard) ? 1 : 0;
  return held;
}

// A word's used places are those before its first empty one.
template <typename Entry>
void addWordList(const WordTopicLists& lists, int w, ShardLists& out) {
  const WordRow<Entry> row = wordRowOf<Entry>(lists, w);
  int used = 0;
  for (; used < row.places && row.entry[used] != 0; ++used) out.topics.push_back(row.topicAt(used));
  out.lengths.push_back(used);
}

void addDocList(const DocTopicLists& lists, int d, ShardLists& out) {
  const TopicCount* row = docRow(lists, d);
  for (int k = 0; k < lists.row[d].used; ++k) out.topics.push_back(row[k].topic);
  out.lengths.push_back(lists.row[d].used);
}

std::vector<ShardLists> heldLists(const SparseSampler& s, const std::vector<unsigned char>& held) {
  const TokenBlocks& blocks = *s.topics.blocks;
  std::vector<ShardLists> lists(at(blocks.P));
  for (int w = 0; w < s.topics.corpus.NW; ++w) {
    const int slice = blocks.wordSlice[w];
    if (held[at(slice)] == 0) continue;
    if (s.words.wide)
      addWordList<std::uint64_t>(s.words, w, lists[at(slice)]);
    else
      addWordList<std::uint32_t>(s.words, w, lists[at(slice)]);
  }
  for (int d = 0; d < s.topics.corpus.ND; ++d)
    if (held[at(blocks.docShard[d])] != 0) addDocList(s.docs, d, lists[at(blocks.docShard[d])]);
  return lists;
}

// Each shard's lists: its slice's words and its documents.
std::vector<int> listsPerShard(const SparseSampler& s) {
  const TokenBlocks& blocks = *s.topics.blocks;
  std::vector<int> count(at(blocks.P), 0);
  for (int w = 0; w < s.topics.corpus.NW; ++w) count[at(blocks.wordSlice[w])] += 1;
  for (int d = 0; d < s.topics.corpus.ND; ++d) count[at(blocks.docShard[d])] += 1;
  return count;
}

SharedBytes toShardZero(void* bytes, std::size_t size, int shard) {
  return {bytes, size, shard, 0};
}

template <typename T>
SharedBytes toShardZero(std::vector<T>& values, int shard) {
  return toShardZero(values.data(), sizeof(T) * values.size(), shard);
}

// Shard 0's process makes room for the lists it lacks, first their
// lengths, then (once the lengths are in) their topics.
void gatherLengths(std::vector<ShardLists>& lists, const std::vector<unsigned char>& held,
                   const SparseSampler& s, const PartitionExchange& exchange) {
  const std::vector<int> count = listsPerShard(s);
  std::vector<SharedBytes> pieces;
  for (std::size_t shard = 0; shard < lists.size(); ++shard) {
    if (held[0] != 0 && held[shard] == 0) lists[shard].lengths.resize(at(count[shard]));
    pieces.push_back(toShardZero(lists[shard].lengths, static_cast<int>(shard)));
  }
  exchange.shareBytes(exchange.context, pieces.data(), static_cast<int>(pieces.size()));
}

void makeRoomForTopics(std::vector<ShardLists>& lists, const std::vector<unsigned char>& held) {
  if (held[0] == 0) return;
  for (std::size_t shard = 0; shard < lists.size(); ++shard) {
    if (held[shard] != 0) continue;
    std::size_t places = 0;
    for (std::int32_t length : lists[shard].lengths) places += static_cast<std::size_t>(length);
    lists[shard].topics.resize(places);
  }
}

std::vector<std::uint64_t> heldStreams(const PartitionedTopics& topics,
                                       const std::vector<unsigned char>& held) {
  const int P = topics.blocks->P;
  std::vector<std::uint64_t> words(at(P) * 4, 0);
  for (int shard = 0; shard < P; ++shard) {
    if (held[at(shard)] == 0) continue;
    std::uint64_t state[4];
    topics.streams[shard]->saveState(state);
    for (int k = 0; k < 4; ++k) words[at(shard) * 4 + at(k)] = state[k];
  }
  return words;
}

// The lists' topics and the streams, in one exchange.
void gatherTheRest(std::vector<ShardLists>& lists, std::vector<std::uint64_t>& streams,
                   const TokenBlocks& blocks, const PartitionExchange& exchange) {
  std::vector<SharedBytes> pieces;
  for (int shard = 0; shard < blocks.P; ++shard) {
    pieces.push_back(toShardZero(lists[at(shard)].topics, shard));
    pieces.push_back(toShardZero(streams.data() + at(shard) * 4, 4 * sizeof(std::uint64_t), shard));
  }
  exchange.shareBytes(exchange.context, pieces.data(), static_cast<int>(pieces.size()));
}

// The next list of a shard, its topics appended to order.
void takeNextList(ShardLists& lists, std::vector<std::int32_t>& order) {
  const std::size_t length = static_cast<std::size_t>(lists.lengths[lists.nextLength++]);
  order.insert(order.end(), lists.topics.begin() + static_cast<std::ptrdiff_t>(lists.nextTopic),
               lists.topics.begin() + static_cast<std::ptrdiff_t>(lists.nextTopic + length));
  lists.nextTopic += length;
}

// Word by word, then document by document, from each one's shard.
void assembleOrders(std::vector<ShardLists>& lists, const SparseSampler& s,
                    SparseCheckpointState& state) {
  const TokenBlocks& blocks = *s.topics.blocks;
  for (int w = 0; w < s.topics.corpus.NW; ++w)
    takeNextList(lists[at(blocks.wordSlice[w])], state.wordOrder);
  for (int d = 0; d < s.topics.corpus.ND; ++d)
    takeNextList(lists[at(blocks.docShard[d])], state.docOrder);
}

}  // namespace

SparseCheckpointState gatherSparseCheckpointState(const SparseSampler& sampler,
                                                  const PartitionExchange* exchange) {
  const PartitionedTopics& topics = sampler.topics;
  const TokenBlocks& blocks = *topics.blocks;
  const std::vector<unsigned char> held = heldShards(blocks.P, exchange);
  std::vector<ShardLists> lists = heldLists(sampler, held);
  SparseCheckpointState state;
  // The tokens' topics in the corpus's order, on shard 0's process: the
  // other shards' gathered one at a time (partition_sharing.h).
  if (held[0] != 0) state.tokenTopic.resize(at(topics.corpus.ntokens));
  if (exchange == nullptr)
    copyTopicsOut(topics, state.tokenTopic.data());
  else
    gatherTopicsToShardZero(sampler, *exchange, state.tokenTopic.data());
  state.streams = heldStreams(topics, held);
  if (exchange != nullptr) {
    gatherLengths(lists, held, sampler, *exchange);
    makeRoomForTopics(lists, held);
    gatherTheRest(lists, state.streams, blocks, *exchange);
  }
  if (held[0] == 0) return SparseCheckpointState{};
  assembleOrders(lists, sampler, state);
  return state;
}

}  // namespace velmora
