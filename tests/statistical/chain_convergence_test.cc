// The diagnostics of many chains on fits of a planted corpus: chains run
// long enough agree (split R-hat of the log-likelihood's last half near 1,
// matched topics close), chains stopped early do not.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "diagnostics/rhat.h"
#include "diagnostics/topic_matching.h"
#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

// Two shared topics and two of class 1's own over 40 words; each topic
// puts nearly all its weight on its own 10 words.
constexpr int kNW = 40;
constexpr int kNT = 4;

void plantedCorpus(Corpus& corpus, FitConfig& config) {
  std::mt19937_64 engine(17);
  corpus.NW = kNW;
  corpus.ND = 120;
  for (int d = 0; d < corpus.ND; ++d) {
    const int c = d % 2;
    corpus.docClass.push_back(c);
    std::vector<double> theta = {1.0, 1.0, c == 1 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0};
    std::gamma_distribution<double> gamma(0.4);
    for (double& weight : theta) weight *= gamma(engine);
    std::discrete_distribution<int> topicOf(theta.begin(), theta.end());
    for (int k = 0; k < 40; ++k) {
      const int t = topicOf(engine);
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back(t * 10 + static_cast<int>(engine() % 10));
    }
  }
  config.classTopics = {2, 2};
  config.classAlpha = {{0.3, 0.3, 0.0, 0.0}, {0.3, 0.3, 0.3, 0.3}};
  config.beta = 0.05;
  config.options.alphaStep = AlphaStep::kMinka;
}

struct Chain {
  std::vector<double> loglik;
  std::vector<std::vector<double>> topics;  // NT of NW
};

Chain runChain(const Corpus& corpus, FitConfig config, int seed) {
  config.SEED = seed;
  StandaloneHost host(nullptr);
  const FitResults results = fit(corpus, config, host.host());
  Chain chain{results.loglikTrace, {}};
  for (int t = 0; t < kNT; ++t) {
    std::vector<double> topic;
    for (int w = 0; w < kNW; ++w)
      topic.push_back(results.wordTopicSamples[0][static_cast<std::size_t>(w * kNT + t)]);
    chain.topics.push_back(topic);
  }
  return chain;
}

struct Agreement {
  double rhat;
  double meanDistance;  // of matched topics, over chains 2.. against chain 1
};

// Runs chains of the given schedule, each starting from topics drawn by each
// seed, and measures how well they agree.
Agreement chainsOf(int burnin, int samples, int lag) {
  Corpus corpus;
  FitConfig config;
  plantedCorpus(corpus, config);
  config.N = burnin;
  config.NS = samples;
  config.LAG = lag;
  config.sampleKeeping = SampleKeeping::kMean;
  std::vector<Chain> chains;
  for (int seed = 1; seed <= 4; ++seed) chains.push_back(runChain(corpus, config, seed));
  std::vector<std::vector<double>> halves;
  double distance = 0.0;
  for (const Chain& chain : chains) {
    halves.push_back(diagnostics::lastHalf(chain.loglik));
    if (&chain != &chains.front())
      distance += diagnostics::matchTopics(chains.front().topics, chain.topics, {2, 2})
                      .meanDistance;
  }
  return {diagnostics::splitRhat(halves), distance / (chains.size() - 1)};
}

TEST(ChainConvergence, LongChainsAgreeAndChainsStoppedEarlyDoNot) {
  const Agreement converged = chainsOf(300, 10, 5);
  const Agreement early = chainsOf(8, 1, 1);
  EXPECT_LT(converged.rhat, 1.1);
  EXPECT_GT(early.rhat, 1.5);
  EXPECT_LT(converged.meanDistance, 0.1);
  EXPECT_GT(early.meanDistance, 1.5 * converged.meanDistance);
}

}  // namespace
}  // namespace velmora
