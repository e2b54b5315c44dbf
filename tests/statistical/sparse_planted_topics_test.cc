// Recovery of planted topics by the sparse sampler at the default P, on
// four threads, with the minka alpha step and beta's step: the corpus and
// thresholds of planted_topics_test.cc (mean cosine similarity at least
// 0.9 within each block, a trace that rises and settles).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "sampler/sparse/partitioned_topics.h"
#include "support/sparse_chain.h"

namespace velmora {
namespace {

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
  config.options.alphaStep = AlphaStep::kMinka;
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

TEST(SparsePlantedTopics, AreRecoveredInTheirBlocksAtTheDefaultPartitions) {
  StandaloneHost host(nullptr);
  ScopedHost scoped(host.host());
  Corpus corpus;
  FitConfig config;
  plantedCorpus(corpus, config);
  SparseChain chain(corpus, config, {kDefaultPartitions, 4}, 3);
  std::vector<double> trace;
  for (int iteration = 0; iteration < 150; ++iteration) trace.push_back(chain.burninIteration());

  // Five samples, one every ten sweeps, of (n_wt + beta) / (n_t + NW beta).
  std::vector<std::vector<double>> found(kNT, std::vector<double>(kNW, 0.0));
  std::vector<int> wordCount(kNW * kNT), topicCount(kNT);
  for (int sample = 0; sample < 5; ++sample) {
    for (int sweep = 0; sweep < 10; ++sweep) chain.sweep();
    copyCountsOut(chain.sampler().topics, wordCount.data(), nullptr, topicCount.data());
    for (int w = 0; w < kNW; ++w)
      for (int t = 0; t < kNT; ++t)
        found[t][w] += (wordCount[w * kNT + t] + chain.beta()) / (topicCount[t] + kNW * chain.beta()) / 5;
  }
  const auto planted = plantedTopics();
  const double total = bestMatching(planted, found, 0, kShared) +
                       bestMatching(planted, found, kShared, kShared + kPerClass) +
                       bestMatching(planted, found, kShared + kPerClass, kNT);
  const double meanCosine = total / kNT;
  EXPECT_GE(meanCosine, 0.9);
  RecordProperty("meanCosine", std::to_string(meanCosine));

  const std::size_t tail = trace.size() * 4 / 5;
  const double tailMin = *std::min_element(trace.begin() + tail, trace.end());
  const double tailMax = *std::max_element(trace.begin() + tail, trace.end());
  const double rise = tailMin - trace.front();
  EXPECT_GT(rise, 0.0);
  EXPECT_LT(tailMax - tailMin, 0.1 * rise);
}

}  // namespace
}  // namespace velmora
