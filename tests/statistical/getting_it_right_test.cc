// The joint-distribution check of the Gibbs sweep ("getting it right"):
// with fixed hyperparameters, alternating a sweep (topics given words) with
// a fresh draw of the words given the topics must sample the same joint
// distribution of topics and words as the forward generative model. The
// statistics of the topic assignments from both are compared by a
// chi-square test on their histograms.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// Two documents of a shared topic and one class topic each: classes 1 and
// 2, NT = 3 (topic 0 shared, topic 1 class 1's, topic 2 class 2's), three
// words, three tokens a document.
constexpr int kNW = 3;
constexpr int kNT = 3;
constexpr int kLength = 3;
constexpr double kBeta = 0.7;
const std::vector<std::vector<double>> kAlpha = {
    {0.0, 0.0, 0.0}, {0.6, 0.9, 0.0}, {0.6, 0.0, 0.9}};
const std::vector<int> kDocClass = {1, 2};

struct Sample {
  std::vector<int> topic;  // per token, document-major
  std::vector<int> word;
};

double gammaDraw(std::mt19937_64& engine, double shape) {
  return std::gamma_distribution<double>(shape, 1.0)(engine);
}

int categorical(std::mt19937_64& engine, const std::vector<double>& weight) {
  return std::discrete_distribution<int>(weight.begin(), weight.end())(engine);
}

// The forward model: phi_t ~ Dir(beta), theta_d ~ Dir(alpha of its class
// over its open topics), z ~ theta_d, w ~ phi_z.
Sample forwardSample(std::mt19937_64& engine) {
  std::vector<std::vector<double>> phi(kNT, std::vector<double>(kNW));
  for (auto& row : phi)
    for (double& p : row) p = gammaDraw(engine, kBeta);
  Sample sample;
  for (std::size_t d = 0; d < kDocClass.size(); ++d) {
    std::vector<double> theta(kNT, 0.0);
    for (int t = 0; t < kNT; ++t) {
      const double a = kAlpha[kDocClass[d]][t];
      if (a > 0) theta[t] = gammaDraw(engine, a);
    }
    for (int k = 0; k < kLength; ++k) {
      const int z = categorical(engine, theta);
      sample.topic.push_back(z);
      sample.word.push_back(categorical(engine, phi[z]));
    }
  }
  return sample;
}

// Statistics of the topics: how many tokens each topic holds, and whether
// the first two tokens of document 0 share a topic.
int topicZeroCount(const std::vector<int>& topic) {
  int n = 0;
  for (int z : topic) n += z == 0;
  return n;
}
int firstPairAgrees(const std::vector<int>& topic) { return topic[0] == topic[1]; }

void loadState(SamplerFixture& f, const Sample& sample) {
  std::fill(f.wordTopicCount.begin(), f.wordTopicCount.end(), 0);
  std::fill(f.docTopicCount.begin(), f.docTopicCount.end(), 0);
  std::fill(f.topicCount.begin(), f.topicCount.end(), 0);
  for (std::size_t j = 0; j < sample.topic.size(); ++j) {
    f.tokenWord[j] = sample.word[j];
    f.tokenTopic[j] = sample.topic[j];
    f.wordTopicCount[sample.word[j] * kNT + sample.topic[j]] += 1;
    f.docTopicCount[f.tokenDoc[j] * kNT + sample.topic[j]] += 1;
    f.topicCount[sample.topic[j]] += 1;
  }
}

// Words given topics under the collapsed model: each word in turn from
// (n_wt + beta) / (n_t + NW beta) without itself.
void redrawWords(SamplerFixture& f, std::mt19937_64& engine) {
  for (std::size_t j = 0; j < f.tokenWord.size(); ++j) {
    const int t = f.tokenTopic[j];
    f.wordTopicCount[f.tokenWord[j] * kNT + t] -= 1;
    std::vector<double> weight(kNW);
    for (int w = 0; w < kNW; ++w) weight[w] = f.wordTopicCount[w * kNT + t] + kBeta;
    f.tokenWord[j] = categorical(engine, weight);
    f.wordTopicCount[f.tokenWord[j] * kNT + t] += 1;
  }
}

// Pearson's chi-square for two histograms of equal totals; bins with too
// few counts are pooled into their neighbour.
double chiSquare(const std::vector<double>& a, const std::vector<double>& b, int* dof) {
  double statistic = 0.0;
  double poolA = 0.0, poolB = 0.0;
  *dof = -1;
  for (std::size_t k = 0; k < a.size(); ++k) {
    poolA += a[k];
    poolB += b[k];
    if (poolA + poolB >= 40 || k + 1 == a.size()) {
      if (poolA + poolB > 0) {
        statistic += (poolA - poolB) * (poolA - poolB) / (poolA + poolB);
        ++*dof;
      }
      poolA = poolB = 0.0;
    }
  }
  return statistic;
}

// The 0.9995 quantiles of chi-square with 1..6 degrees of freedom: each of
// the two tests falsely fails with probability 0.0005, the pair with at
// most 0.001. The seeds are fixed, so the outcome is the same every run.
constexpr double kCritical[] = {0, 12.116, 15.202, 17.730, 19.997, 22.105, 24.103};

TEST(GettingItRight, SweepAndWordDrawsSampleTheForwardJoint) {
  std::mt19937_64 engine(20261222);
  constexpr int kSamples = 20000;
  constexpr int kThinning = 5;

  std::vector<double> forwardZero(kLength * 2 + 1), forwardPair(2);
  for (int k = 0; k < kSamples; ++k) {
    const Sample sample = forwardSample(engine);
    forwardZero[topicZeroCount(sample.topic)] += 1;
    forwardPair[firstPairAgrees(sample.topic)] += 1;
  }

  SamplerFixture f;
  f.classTopics = {1, 1, 1};
  f.alpha = kAlpha;
  f.NW = kNW;
  f.ND = 2;
  f.docClass = kDocClass;
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < kLength; ++k) {
      f.tokenDoc.push_back(d);
      f.tokenWord.push_back(0);
    }
  SamplerState& s = f.setUp(kBeta, 5);
  s.loop.beta = kBeta;
  s.loop.NWbeta = kNW * kBeta;
  loadState(f, forwardSample(engine));

  std::vector<double> chainZero(kLength * 2 + 1), chainPair(2);
  for (int k = 0; k < kSamples; ++k) {
    for (int step = 0; step < kThinning; ++step) {
      s.steps.sweep(s);
      redrawWords(f, engine);
    }
    chainZero[topicZeroCount(f.tokenTopic)] += 1;
    chainPair[firstPairAgrees(f.tokenTopic)] += 1;
  }

  int dof = 0;
  const double zeroStatistic = chiSquare(forwardZero, chainZero, &dof);
  EXPECT_LT(zeroStatistic, kCritical[dof]) << "topic-0 counts, " << dof << " dof";
  const double pairStatistic = chiSquare(forwardPair, chainPair, &dof);
  EXPECT_LT(pairStatistic, kCritical[dof]) << "first pair agreement, " << dof << " dof";
  RecordProperty("topicZeroChiSquare", std::to_string(zeroStatistic));
  RecordProperty("pairChiSquare", std::to_string(pairStatistic));
}

}  // namespace
}  // namespace velmora
