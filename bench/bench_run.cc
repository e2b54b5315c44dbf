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

  s.alphaRule = config.alphaRule;
  s.kernel = kernel;
  s.burninParts = burninParts;
  s.documentRows = config.documentRows;
  s.sampleLayout = SampleLayout::kRowMajor;
  s.NW = corpus.NW;
  s.ND = corpus.ND;
  s.NC = static_cast<int>(config.classTopics.size());
  s.ntokens = ntokens;
  s.N = 1 << 30;
  s.NS = 0;
  s.LAG = 1;
  s.classAlpha = classAlpha.data();
  s.classTopics = config.classTopics.data();
  s.tokenWord = corpus.tokenWord.data();
  s.tokenDoc = corpus.tokenDoc.data();
  s.docClass = corpus.docClass.data();
  s.tokenTopic = tokenTopic.data();
  s.tokenOrder = tokenOrder.data();
  s.wordTopicCount = wordTopicCount.data();
  s.docTopicCount = docTopicCount.data();
  s.topicCount = topicCount.data();
  s.loglikTrace = nullptr;
  s.topicWeight = topicWeight.data();
  seedMT(generatorSeedFor(config.SEED));
  setUpSampler(s);
  s.totalIterations = s.N;
  s.beta = config.beta;
  s.NWbeta = s.NW * s.beta;
}

// As the run makes a burn-in iteration that reports nothing: with the fast
// kernel its sweep, then its log-likelihood beside the next iteration's
// re-estimation; with the reference one step after another.
void BenchRun::burninIteration() {
  s.NWbeta = static_cast<double>(s.NW) * s.beta;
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
