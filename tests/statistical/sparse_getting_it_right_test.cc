// The joint-distribution check ("getting it right") of the sparse
// sampler's sweep at P = 1, as getting_it_right_test.cc makes it for the
// defined sweep: alternating a sweep (topics given words) with a fresh
// draw of the words given the topics must sample the joint distribution of
// topics and words of the forward generative model. The statistics of the
// topics from both are compared by chi-square tests on their histograms,
// at the same thresholds. Words change at every step, so each step builds
// the sampler afresh from the words and topics, with its own seed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "sampler/sparse/partitioned_topics.h"
#include "sampler/sparse/sparse_sampler.h"
#include "sampler/sparse/token_blocks.h"

namespace velmora {
namespace {

// Two documents of a shared topic and one class topic each: classes 1 and
// 2, NT = 3 (topic 0 shared, topic 1 class 1's, topic 2 class 2's), three
// words, three tokens a document; the defined test's model.
constexpr int kNW = 3;
constexpr int kNT = 3;
constexpr int kLength = 3;
constexpr double kBeta = 0.7;
const std::vector<std::vector<double>> kAlpha = {
    {0.0, 0.0, 0.0}, {0.6, 0.9, 0.0}, {0.6, 0.0, 0.9}};
const std::vector<int> kDocClass = {1, 2};
const std::vector<int> kClassTopicEnd = {1, 2, 3};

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

int topicZeroCount(const std::vector<int>& topic) {
  int n = 0;
  for (int z : topic) n += z == 0;
  return n;
}
int firstPairAgrees(const std::vector<int>& topic) { return topic[0] == topic[1]; }

// Words given topics under the collapsed model, each word in turn from
// (n_wt + beta) / (n_t + NW beta) without itself.
void redrawWords(Sample& state, std::mt19937_64& engine) {
  std::vector<int> wordTopic(kNW * kNT, 0);
  for (std::size_t j = 0; j < state.word.size(); ++j) wordTopic[state.word[j] * kNT + state.topic[j]] += 1;
  for (std::size_t j = 0; j < state.word.size(); ++j) {
    const int t = state.topic[j];
    wordTopic[state.word[j] * kNT + t] -= 1;
    std::vector<double> weight(kNW);
    for (int w = 0; w < kNW; ++w) weight[w] = wordTopic[w * kNT + t] + kBeta;
    state.word[j] = categorical(engine, weight);
    wordTopic[state.word[j] * kNT + t] += 1;
  }
}

void sparseSweepOf(Sample& state, const std::vector<int>& tokenDoc, std::uint64_t seed) {
  const CorpusView view{kNW, 2, 3, static_cast<int>(tokenDoc.size()), state.word.data(),
                        tokenDoc.data(), kDocClass.data(), kClassTopicEnd.data()};
  std::vector<const double*> alpha;
  for (const auto& row : kAlpha) alpha.push_back(row.data());
  TokenBlocks blocks = arrangeTokenBlocks(view, 1);
  SparseSampler sampler = createSparseSampler(view, blocks, state.topic.data(), seed, 1);
  sparseSweep(sampler, alpha.data(), kBeta);
  copyTopicsOut(sampler.topics, state.topic.data());
  releaseSparseSampler(sampler);
  releaseTokenBlocks(blocks);
}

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

constexpr double kCritical[] = {0, 12.116, 15.202, 17.730, 19.997, 22.105, 24.103};

TEST(SparseGettingItRight, SweepAndWordDrawsSampleTheForwardJoint) {
  StandaloneHost host(nullptr);
  ScopedHost scoped(host.host());
  std::mt19937_64 engine(20261223);
  constexpr int kSamples = 20000;
  constexpr int kThinning = 5;

  std::vector<double> forwardZero(kLength * 2 + 1), forwardPair(2);
  for (int k = 0; k < kSamples; ++k) {
    const Sample sample = forwardSample(engine);
    forwardZero[topicZeroCount(sample.topic)] += 1;
    forwardPair[firstPairAgrees(sample.topic)] += 1;
  }

  std::vector<int> tokenDoc;
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < kLength; ++k) tokenDoc.push_back(d);
  Sample state = forwardSample(engine);
  std::vector<double> chainZero(kLength * 2 + 1), chainPair(2);
  std::uint64_t seed = 1;
  for (int k = 0; k < kSamples; ++k) {
    for (int step = 0; step < kThinning; ++step) {
      sparseSweepOf(state, tokenDoc, seed++);
      redrawWords(state, engine);
    }
    chainZero[topicZeroCount(state.topic)] += 1;
    chainPair[firstPairAgrees(state.topic)] += 1;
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
