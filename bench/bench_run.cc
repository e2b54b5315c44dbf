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
  s.call = VelmoraCall{classAlpha.data(),
                       config.beta,
                       corpus.NW,
                       config.classTopics.data(),
                       corpus.ND,
                       static_cast<int>(config.classTopics.size()),
                       1 << 30,
                       0,
                       1,
                       ntokens,
                       corpus.tokenWord.data(),
                       corpus.tokenDoc.data(),
                       tokenTopic.data(),
                       corpus.docClass.data(),
                       wordTopicCount.data(),
                       docTopicCount.data(),
                       topicCount.data(),
                       tokenOrder.data(),
                       nullptr,
                       nullptr,
                       loglikTrace.data(),
                       topicWeight.data(),
                       0.0};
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
