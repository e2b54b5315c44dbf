#include "sampler/sparse/sparse_run_state.h"

#include <cstdint>
#include <vector>

#include "sampler/checkpoint/run_checkpoint.h"
#include "sampler/common/state_shape.h"
#include "sampler/sparse/checkpoint_gathering.h"
#include "sampler/common/sampler_state.h"
#include "sampler/sparse/sparse_run.h"

namespace velmora {
namespace {

void restoreStreams(PartitionedTopics& topics, const RunCheckpoint& in) {
  const int P = topics.blocks->P;
  std::vector<std::uint64_t> words(static_cast<std::size_t>(P) * 4);
  in.get(section::kSparseStreams, words.data(), words.size());
  for (int shard = 0; shard < P; ++shard) {
    std::uint64_t state[4];
    for (int k = 0; k < 4; ++k) state[k] = words[static_cast<std::size_t>(shard) * 4 + k];
    *topics.streams[shard] = ShardStream::fromState(state);
  }
}

// The rebuilt rows hold the checkpoint's counts (the checks of
// sparse_run_state_checks.h have found each word's saved topics to be its
// non-zero ones, by count), so each row takes its saved topics' entries in
// the saved order.
template <typename Entry>
void restoreWordOrder(const WordTopicLists& lists, int NW, const std::int32_t* order,
                      std::vector<Entry>& entryOf) {
  for (int w = 0; w < NW; ++w) {
    const WordRow<Entry> row = wordRowOf<Entry>(lists, w);
    int used = 0;
    for (; used < row.places && row.entry[used] != 0; ++used) entryOf[row.topicAt(used)] = row.entry[used];
    for (int k = 0; k < used; ++k) row.entry[k] = entryOf[order[k]];
    order += used;
  }
}

// A document this process does not hold has no places: its saved entries,
// as many as the topics it had when the lists were made, are passed over.
void restoreDocOrder(const DocTopicLists& lists, const TokenBlocks& blocks, int ND,
                     const std::int32_t* order, std::vector<int>& countOf) {
  for (int d = 0; d < ND; ++d) {
    const int used = lists.row[d].used;
    if (!holdsDocumentOf(blocks, d)) {
      order += used;
      continue;
    }
    TopicCount* row = docRow(lists, d);
    for (int k = 0; k < used; ++k) countOf[row[k].topic] = row[k].count;
    for (int k = 0; k < used; ++k) row[k] = {order[k], countOf[order[k]]};
    order += used;
  }
}

// A section's values, which the checks have found to be of the lists' size.
std::vector<std::int32_t> orderIn(const RunCheckpoint& in, const char* name) {
  std::vector<std::int32_t> order(in.find(name)->bytes.size() / sizeof(std::int32_t));
  in.get(name, order.data(), order.size());
  return order;
}

void restoreListOrders(SparseSampler& sampler, const VelmoraCall& call, int NT,
                       const RunCheckpoint& in) {
  const std::vector<std::int32_t> wordOrder = orderIn(in, section::kSparseWordOrder);
  if (sampler.words.wide) {
    std::vector<std::uint64_t> entryOf(static_cast<std::size_t>(NT));
    restoreWordOrder(sampler.words, call.NW, wordOrder.data(), entryOf);
  } else {
    std::vector<std::uint32_t> entryOf(static_cast<std::size_t>(NT));
    restoreWordOrder(sampler.words, call.NW, wordOrder.data(), entryOf);
  }
  const std::vector<std::int32_t> docOrder = orderIn(in, section::kSparseDocOrder);
  std::vector<int> countOf(static_cast<std::size_t>(NT));
  restoreDocOrder(sampler.docs, *sampler.topics.blocks, call.ND, docOrder.data(), countOf);
}

}  // namespace

void captureSparseRunState(const SamplerState& s, RunCheckpoint& checkpoint) {
  const SparseRunScratch& r = *s.sparse;
  checkpoint.putValue<std::int32_t>(section::kSparsePartitions, s.options.partitions);
  if (!r.samplerMade) return;
  const SparseCheckpointState state = gatherSparseCheckpointState(r.sampler, s.options.exchange);
  checkpoint.put(section::kTokenTopic, state.tokenTopic.data(), state.tokenTopic.size());
  checkpoint.put(section::kSparseStreams, state.streams.data(), state.streams.size());
  checkpoint.put(section::kSparseWordOrder, state.wordOrder.data(), state.wordOrder.size());
  checkpoint.put(section::kSparseDocOrder, state.docOrder.data(), state.docOrder.size());
}

void sendSparseRunState(const SamplerState& s) {
  if (s.sparse->samplerMade) gatherSparseCheckpointState(s.sparse->sampler, s.options.exchange);
}

void restoreSparseRunState(SamplerState& s, const RunCheckpoint& checkpoint) {
  SparseRunScratch& r = *s.sparse;
  makeSparseRunSampler(s, 0);
  if (s.loop.iterationsDone < s.loop.totalIterations) {
    restoreStreams(r.sampler.topics, checkpoint);
    restoreListOrders(r.sampler, s.call, s.NT, checkpoint);
  }
  if (r.burninMade && s.loop.iterationsDone < s.call.N) makeSparseRunBurnin(s);
}

}  // namespace velmora
