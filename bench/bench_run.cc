#include "bench_run.h"

#include "numeric/mersenne_twister.h"
#include "sampler/api/argument_banner.h"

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

  s.alphaRule = config.options.alphaRule;
  s.kernel = kernel;
  s.burninParts = burninParts;
  s.documentRows = config.options.documentRows;
  s.sampleLayout = SampleLayout::kRowMajor;
  // No samples and a burn-in longer than any benchmark takes.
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
                       nullptr,
                       topicWeight.data(),
                       0.0};
  seedMT(generatorSeedFor(config.SEED));
  setUpSampler(s);
  s.totalIterations = s.call.N;
  s.beta = config.beta;
  s.NWbeta = s.call.NW * s.beta;
}

// As the run makes a burn-in iteration that reports nothing: with the fast
// kernel its sweep, then its log-likelihood beside the next iteration's
// re-estimation; with the reference one step after another.
void BenchRun::burninIteration() {
  s.NWbeta = static_cast<double>(s.call.NW) * s.beta;
  if (s.kernel == Kernel::kFast) {
    sweep(s);
    volatile double loglik = loglikBesideNextReestimation(s);
    (void)loglik;
    return;
  }
  reestimateAlphaAndBeta(s);
  sweep(s);
  volatile double loglik = wordLoglik(s);
  (void)loglik;
}

}  // namespace velmora
