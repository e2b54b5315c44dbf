// Recovery of planted topics: a class-blocked corpus drawn from known word
// distributions; after the fit the estimated topics match the planted ones
// (mean cosine similarity at least 0.9), each class's planted topics are
// found in that class's block, and the burn-in log-likelihood rises and
// settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

// Three shared topics and two topics for each of classes 1 and 2; every
// topic puts its weight on its own 12 words of a 100-word vocabulary,
// with a little on all others.
constexpr int kNW = 100;
constexpr int kShared = 3;
constexpr int kPerClass = 2;
constexpr int kNT = kShared + 2 * kPerClass;

std::vector<std::vector<double>> plantedTopics() {
  std::vector<std::vector<double>> phi(kNT, std::vector<double>(kNW, 0.02));
  for (int t = 0; t < kNT; ++t) {
    for (int k = 0; k < 12; ++k) phi[t][t * 12 + k] = 1.0 + k % 3;
    double sum = 0.0;
    for (double p : phi[t]) sum += p;
    for (double& p : phi[t]) p /= sum;
  }
  return phi;
}

void plantedCorpus(Corpus& corpus, FitConfig& config) {
  std::mt19937_64 engine(7);
  const auto phi = plantedTopics();
  corpus.NW = kNW;
  corpus.ND = 300;
  for (int d = 0; d < corpus.ND; ++d) {
    const int c = d % 3;
    corpus.docClass.push_back(c);
    std::vector<double> theta(kNT, 0.0);
    for (int t = 0; t < kShared; ++t) theta[t] = std::gamma_distribution<double>(0.5)(engine);
    if (c > 0)
      for (int t = 0; t < kPerClass; ++t)
        theta[kShared + (c - 1) * kPerClass + t] = 1.5 * std::gamma_distribution<double>(0.5)(engine);
    std::discrete_distribution<int> topicOf(theta.begin(), theta.end());
    for (int k = 0; k < 60; ++k) {
      const int t = topicOf(engine);
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back(std::discrete_distribution<int>(phi[t].begin(), phi[t].end())(engine));
    }
  }
  config.classTopics = {kShared, kPerClass, kPerClass};
  config.classAlpha.assign(3, std::vector<double>(kNT, 0.0));
  for (int c = 0; c < 3; ++c) {
    for (int t = 0; t < kShared; ++t) config.classAlpha[c][t] = 0.5;
    if (c > 0)
      for (int t = 0; t < kPerClass; ++t) config.classAlpha[c][kShared + (c - 1) * kPerClass + t] = 0.5;
  }
  config.beta = 0.1;
  config.N = 150;
  config.NS = 5;
  config.LAG = 10;
  config.SEED = 3;
}

double cosine(const std::vector<double>& a, const std::vector<double>& b) {
  double dot = 0.0, na = 0.0, nb = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    dot += a[i] * b[i];
    na += a[i] * a[i];
    nb += b[i] * b[i];
  }
  return dot / std::sqrt(na * nb);
}

// Best one-to-one matching of the topics in [begin, end) by trying every
// permutation: the blocks are small.
double bestMatching(const std::vector<std::vector<double>>& planted,
                    const std::vector<std::vector<double>>& found, int begin, int end) {
  std::vector<int> order;
  for (int t = begin; t < end; ++t) order.push_back(t);
  double best = -1.0;
  do {
    double total = 0.0;
    for (int k = 0; k < end - begin; ++k) total += cosine(planted[begin + k], found[order[k]]);
    best = std::max(best, total);
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

TEST(PlantedTopics, AreRecoveredInTheirBlocksAndTheTraceSettles) {
  Corpus corpus;
  FitConfig config;
  plantedCorpus(corpus, config);
  StandaloneHost host(nullptr);
  const FitResults results = fit(corpus, config, host.host());

  // Word distributions averaged over the samples, one per topic.
  std::vector<std::vector<double>> found(kNT, std::vector<double>(kNW, 0.0));
  for (const auto& sample : results.wordTopicSamples)
    for (int w = 0; w < kNW; ++w)
      for (int t = 0; t < kNT; ++t) found[t][w] += sample[w * kNT + t] / config.NS;
  const auto planted = plantedTopics();

  // Matching within each block: planted class topics must be found in the
  // block of their class.
  const double total = bestMatching(planted, found, 0, kShared) +
                       bestMatching(planted, found, kShared, kShared + kPerClass) +
                       bestMatching(planted, found, kShared + kPerClass, kNT);
  const double meanCosine = total / kNT;
  EXPECT_GE(meanCosine, 0.9);
  RecordProperty("meanCosine", std::to_string(meanCosine));

  // The trace rises from its start and its last fifth varies by a small
  // part of that rise.
  const auto& trace = results.loglikTrace;
  const std::size_t tail = trace.size() * 4 / 5;
  const double tailMin = *std::min_element(trace.begin() + tail, trace.end());
  const double tailMax = *std::max_element(trace.begin() + tail, trace.end());
  const double rise = tailMin - trace.front();
  EXPECT_GT(rise, 0.0);
  EXPECT_LT(tailMax - tailMin, 0.1 * rise);
}

}  // namespace
}  // namespace velmora
