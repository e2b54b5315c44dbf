#include "sampler/sparse/sparse_run.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "numeric/mersenne_twister.h"
#include "sampler/sparse/partition_sharing.h"
#include "sampler/sparse/partitioned_options.h"
#include "sampler/sparse/partitioned_topics.h"
#include "sampler/common/processors.h"
#include "sampler/common/sampler_state.h"
#include "sampler/sparse/sample_count_rows.h"

namespace velmora {
namespace {

// Spread over processes, every shard's tokens' topics go to shard 0's
// process once a sweep, into the call's topics, where a sample or the
// results need them.
void gatherState(SamplerState& s) {
  SparseRunScratch& r = *s.sparse;
  if (s.options.exchange == nullptr || r.stateGathered) return;
  gatherTopicsToShardZero(r.sampler, *s.options.exchange,
                          takesWholeState(s) ? s.call.tokenTopic : nullptr);
  r.stateGathered = true;
}

// The call's dense counts of its topics, where it holds them.
void copyDenseCountsOut(const VelmoraCall& call, int NT) {
  const std::size_t topics = static_cast<std::size_t>(NT);
  if (call.wordTopicCount != nullptr)
    for (std::size_t i = 0; i < static_cast<std::size_t>(call.NW) * topics; ++i) call.wordTopicCount[i] = 0;
  if (call.docTopicCount != nullptr)
    for (std::size_t i = 0; i < static_cast<std::size_t>(call.ND) * topics; ++i) call.docTopicCount[i] = 0;
  for (int j = 0; j < call.ntokens; ++j) {
    const std::size_t t = static_cast<std::size_t>(call.tokenTopic[j]);
    if (call.wordTopicCount != nullptr)
      call.wordTopicCount[static_cast<std::size_t>(call.tokenWord[j]) * topics + t] += 1;
    if (call.docTopicCount != nullptr)
      call.docTopicCount[static_cast<std::size_t>(call.tokenDoc[j]) * topics + t] += 1;
  }
}

// The call's topics and dense counts (where the call holds them) as the
// sampler's topics give them, for a stored sample and for the run's
// results, where this process takes the whole state (gathered into the
// call's topics first; a run stopped early, which writes nothing spread
// over processes, copies its own shards' alone); the topic totals, which
// every process keeps, everywhere.
void copyStateOut(SamplerState& s) {
  const PartitionedTopics& topics = s.sparse->sampler.topics;
  if (s.call.topicCount != nullptr)
    for (int t = 0; t < topics.NT; ++t) s.call.topicCount[t] = topics.topicCount[t];
  if (!takesWholeState(s)) return;
  if (!s.sparse->stateGathered) copyTopicsOut(topics, s.call.tokenTopic);
  copyDenseCountsOut(s.call, topics.NT);
}

// Whether this iteration is the run's last and stores a sample (a stored
// sample's rows are made at its sweep).
bool storesSampleAfterLastSweep(const SamplerState& s) {
  const int i = s.loop.iteration;
  return !s.loop.stopped && i == s.loop.totalIterations - 1 && i >= s.call.N &&
         i % s.call.LAG == 0;
}

// The shards this process samples (null: every one, in one process).
std::vector<unsigned char> heldShards(const PartitionExchange* exchange, int P) {
  std::vector<unsigned char> held;
  if (exchange == nullptr) return held;
  for (int shard = 0; shard < P; ++shard)
    held.push_back(exchange->samplesShard(exchange->context, shard) ? 1 : 0);
  return held;
}

// The shards' streams are seeded from the run's generator once its set-up
// has drawn the first topics and the visiting order, so SEED fixes them.
std::uint64_t streamSeedFromGenerator() {
  const std::uint64_t high = randomMT();
  return (high << 32) | static_cast<std::uint64_t>(randomMT());
}

}  // namespace

bool takesWholeState(const SamplerState& s) { return takesWholeState(s.options.exchange); }

std::string findSparseRunError(const VelmoraCall& call, const SamplerOptions& options) {
  if (options.sampler != Sampler::kSparse) return "";
  std::ostringstream text;
  if (!domain::partitionsFit(options.partitions)) {
    text << "partitions must be from 1 to " << domain::kMaxPartitions << ", not "
         << options.partitions;
    return text.str();
  }
  if (options.threads != 0 && !domain::sweepThreadsFit(options.threads, options.partitions)) {
    if (options.threads < 0) {
      text << "threads must be at least 1, not " << options.threads;
    } else {
      text << "threads (" << options.threads << ") must not exceed partitions ("
           << options.partitions << "): each round has one block per partition for the threads"
           << " to share; raise partitions or lower threads";
    }
    return text.str();
  }
  if (options.reestimateAlpha && options.alphaStep == AlphaStep::kDefined)
    return "the sparse sampler re-estimates alpha by the minka step only (the defined step walks"
           " every document-topic cell); choose the minka step or keep alpha fixed";
  std::vector<int> classTopicEnd(static_cast<std::size_t>(call.NC));
  int end = 0;
  for (int c = 0; c < call.NC; ++c) classTopicEnd[static_cast<std::size_t>(c)] = end += call.classTopics[c];
  const CorpusView view{call.NW,       call.ND,       call.NC,       call.ntokens,
                        call.tokenWord, call.tokenDoc, call.docClass, classTopicEnd.data()};
  return findPartitionedModelError(view, call.classAlpha, nullptr);
}

int sparseSweepThreads(const SamplerOptions& options, long long ntokens) {
  const int P = options.partitions;
  if (options.threads > 0) return options.threads < P ? options.threads : P;
  const int processors = availableProcessors();
  const long long worthIt = ntokens / kTokensPerSweepThread;
  const int bound = processors < P ? processors : P;
  if (worthIt < 1) return 1;
  return worthIt < bound ? static_cast<int>(worthIt) : bound;
}

void makeSparseRunSampler(SamplerState& s, std::uint64_t seed) {
  SparseRunScratch& r = *s.sparse;
  if (r.samplerMade) releaseSparseSampler(r.sampler);
  r.sampler = createSparseSampler(r.view, r.tokenBlocks, s.call.tokenTopic, seed,
                                  sparseSweepThreads(s.options, s.call.ntokens));
  r.samplerMade = true;
  if (s.options.kernel == Kernel::kFastPortable) r.sampler.avx2 = false;
}

void makeSparseRunBurnin(SamplerState& s) {
  SparseRunScratch& r = *s.sparse;
  releaseSparseRunBurnin(s);
  r.burnin = createSparseBurnin(r.view, s.options.alphaRule, s.call.classAlpha);
  r.burnin.held = heldPartOf(r.burnin.blocks, r.tokenBlocks, s.options.exchange);
  r.burninMade = true;
  tallyWordTopicCells(r.burnin, r.sampler.words);
}

void setUpSparseRun(SamplerState& s) {
  SparseRunScratch& r = *s.sparse;
  const VelmoraCall& call = s.call;
  r.view = CorpusView{call.NW,       call.ND,       call.NC,       call.ntokens,
                      call.tokenWord, call.tokenDoc, call.docClass, s.classTopicEnd};
  const std::vector<unsigned char> held = heldShards(s.options.exchange, s.options.partitions);
  r.tokenBlocks = arrangeTokenBlocks(r.view, s.options.partitions, held.empty() ? nullptr : held.data());
  makeSparseRunSampler(s, streamSeedFromGenerator());
  if (call.N > 0) makeSparseRunBurnin(s);
}

void releaseSparseRunBurnin(SamplerState& s) {
  if (!s.sparse->burninMade) return;
  releaseSparseBurnin(s.sparse->burnin);
  s.sparse->burninMade = false;
}

// A run stopped early writes no results spread over processes (a signal
// ends the whole job there), and the processes need not stop after the
// same sweep: the topics are then not gathered, which would wait for a
// process still sweeping. The sample of the last sweep has its rows
// tallied from the call's topics once the sampler is given back, so that
// they never lie beside its lists and tokens.
void releaseSparseRunSweep(SamplerState& s) {
  SparseRunScratch& r = *s.sparse;
  if (!r.samplerMade) return;
  if (!s.loop.stopped) gatherState(s);
  copyStateOut(s);
  releaseSparseSampler(r.sampler);
  releaseTokenBlocks(r.tokenBlocks);
  r.sampler = SparseSampler{};
  r.tokenBlocks = TokenBlocks{};
  r.samplerMade = false;  // the burn-in's part may outlive it by one log-likelihood
  if (storesSampleAfterLastSweep(s) && takesWholeState(s))
    tallySampleCountRows(*s.sampleRows, r.view, s.NT, s.call.tokenTopic);
}

// In the burn-in the histogram of the word-topic cells follows each sweep,
// for its log-likelihood and the next beta step; a sweep whose sample is
// stored copies the topics out and makes their rows of counts for it,
// where this process takes the whole state (the others store no sample):
// from the sampler's lists where it holds every token.
void sweepSparse(SamplerState& s) {
  SparseRunScratch& r = *s.sparse;
  sparseSweep(r.sampler, s.call.classAlpha, s.loop.beta, s.options.exchange);
  r.stateGathered = false;
  const int i = s.loop.iteration;
  if (i < s.call.N) {
    tallyWordTopicCells(r.burnin, r.sampler.words);
  } else if (i % s.call.LAG == 0) {
    gatherState(s);
    copyStateOut(s);
    if (storesSampleAfterLastSweep(s)) return;  // its rows follow the sampler's release
    if (r.tokenBlocks.shardHeld == nullptr)
      copySampleCountRows(*s.sampleRows, r.sampler.words, r.sampler.docs, s.call.NW, s.call.ND);
    else if (takesWholeState(s))
      tallySampleCountRows(*s.sampleRows, r.view, s.NT, s.call.tokenTopic);
  }
}

// The joint rule's working vector goes to the run's too, which its
// progress report prints.
void updateAlphaSparse(SamplerState& s) {
  SparseRunScratch& r = *s.sparse;
  updateAlphaFromLists(r.burnin, r.sampler.docs, s.call.classAlpha);
  if (r.burnin.jointAlpha != nullptr && s.joint.jointAlpha != nullptr)
    for (int t = 0; t < s.NT; ++t) s.joint.jointAlpha[t] = r.burnin.jointAlpha[t];
}

// A run that ends in its burn-in gives its sampler back after the last
// sweep, before that sweep's log-likelihood: the totals are then the
// call's, copied out as the sampler went.
const int* topicTotals(const SamplerState& s) {
  return s.sparse->samplerMade ? s.sparse->sampler.topics.topicCount : s.call.topicCount;
}

double updateBetaSparse(const SamplerState& s) {
  return updateBetaFromCells(s.sparse->burnin, topicTotals(s), s.loop.beta);
}

double wordLoglikSparse(const SamplerState& s) {
  return wordLoglikFromCells(s.sparse->burnin, topicTotals(s), s.loop.beta);
}

}  // namespace velmora
