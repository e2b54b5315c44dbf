#include "bench_run.h"

#include "numeric/mersenne_twister.h"
#include "sampler/api/domain.h"

namespace velmora {

BenchRun::BenchRun(const Corpus& c, const FitConfig& f, Kernel kernel, int burninParts)
    : corpus(c), config(f), alpha(f.classAlpha) {
  int NT = 0;
  for (int topics : config.classTopics) NT += topics;
  const int ntokens = static_cast<int>(corpus.tokenWord.size());
  for (auto& vector : alpha) classAlpha.push_back(vector.data());
  tokenTopic.assign(ntokens, 0);
  tokenOrder.assign(ntokens, 0);
  wordTopicCount.assign(static_cast<std::size_t>(corpus.NW) * NT, 0);
  docTopicCount.assign(static_cast<std::size_t>(corpus.ND) * NT, 0);
  topicCount.assign(NT, 0);
  topicWeight.assign(NT, 0.0);

  SamplerOptions options = config.options;
  options.kernel = kernel;
  options.burninThreads = burninParts;
  options.sampleLayout = SampleLayout::kRowMajor;
  // No samples and a burn-in longer than any benchmark takes; the trace
  // holds the one iteration the benchmarks run again and again.
  loglikTrace.assign(kQuietIteration + 1, 0.0);
  s.call = VelmoraCall{};
  s.call.classAlpha = classAlpha.data();
  s.call.beta = config.beta;
  s.call.NW = corpus.NW;
  s.call.classTopics = config.classTopics.data();
  s.call.ND = corpus.ND;
  s.call.NC = static_cast<int>(config.classTopics.size());
  s.call.N = 1 << 30;
  s.call.NS = 0;
  s.call.LAG = 1;
  s.call.ntokens = ntokens;
  s.call.tokenWord = corpus.tokenWord.data();
  s.call.tokenDoc = corpus.tokenDoc.data();
  s.call.tokenTopic = tokenTopic.data();
  s.call.docClass = corpus.docClass.data();
  s.call.wordTopicCount = wordTopicCount.data();
  s.call.docTopicCount = docTopicCount.data();
  s.call.topicCount = topicCount.data();
  s.call.tokenOrder = tokenOrder.data();
  s.call.wordTopicSamples = nullptr;
  s.call.docTopicSamples = nullptr;
  s.call.loglikTrace = loglikTrace.data();
  s.call.topicWeight = topicWeight.data();
  s.options = options;
  seedMT(domain::generatorSeedFor(config.SEED));
  setUpSampler(s);
  s.loop.totalIterations = s.call.N;
  s.loop.beta = config.beta;
  // As the benchmarks have always started: a form that overlaps its
  // burn-in steps from the set-up's alpha and beta, as though an
  // iteration before had re-estimated them, so that the warm-up leaves
  // the counts of earlier figures.
  s.loop.nextReestimated = s.steps.overlapsBurnin;
}

// The production burn-in iteration, always as iteration kQuietIteration: one
// that reports nothing and is followed by another, as most are.
void BenchRun::burninIteration() {
  s.loop.iteration = kQuietIteration;
  runBurninIteration(s);
}

}  // namespace velmora
