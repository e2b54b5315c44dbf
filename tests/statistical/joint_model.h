// The model of the joint-distribution checks ("getting it right") that
// every sampler takes at the same thresholds: two documents of a shared
// topic and one class topic each (classes 1 and 2, NT = 3: topic 0
// shared, topic 1 class 1's, topic 2 class 2's), three words, three tokens
// a document; its forward draws, the statistics of the topics and the
// chi-square test that compares their histograms.
#pragma once

#include <random>
#include <vector>

namespace velmora {
namespace joint_model {

constexpr int kNW = 3;
constexpr int kNT = 3;
constexpr int kLength = 3;
// Small enough that a topic's words cluster: a sweep that draws with
// another beta (4 times this one) moves every statistic below past its
// threshold, where at 0.7 none did.
constexpr double kBeta = 0.3;
inline const std::vector<std::vector<double>> kAlpha = {
    {0.0, 0.0, 0.0}, {0.6, 0.9, 0.0}, {0.6, 0.0, 0.9}};
inline const std::vector<int> kDocClass = {1, 2};
inline const std::vector<int> kClassTopics = {1, 1, 1};

struct Sample {
  std::vector<int> topic;  // per token, document-major
  std::vector<int> word;
};

inline double gammaDraw(std::mt19937_64& engine, double shape) {
  return std::gamma_distribution<double>(shape, 1.0)(engine);
}

inline int categorical(std::mt19937_64& engine, const std::vector<double>& weight) {
  return std::discrete_distribution<int>(weight.begin(), weight.end())(engine);
}

// The forward model: phi_t ~ Dir(beta), theta_d ~ Dir(alpha of its class
// over its open topics), z ~ theta_d, w ~ phi_z.
inline Sample forwardSample(std::mt19937_64& engine) {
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

// Statistics of the topics: how many tokens topic 0 holds, and whether the
// first two tokens of document 0 share a topic.
inline int topicZeroCount(const std::vector<int>& topic) {
  int n = 0;
  for (int z : topic) n += z == 0;
  return n;
}
inline int firstPairAgrees(const std::vector<int>& topic) { return topic[0] == topic[1]; }

// A statistic of words and topics together: how many pairs of tokens hold
// both the same topic and the same word (0 to 15 of the six tokens' 15
// pairs). It is what beta governs: the larger beta, the less a topic's
// tokens share their words, so a sweep that draws with another beta than
// the words' moves it while the topic statistics barely change.
inline int sameTopicSameWordPairs(const Sample& sample) {
  int n = 0;
  for (std::size_t i = 0; i < sample.topic.size(); ++i)
    for (std::size_t j = i + 1; j < sample.topic.size(); ++j)
      n += sample.topic[i] == sample.topic[j] && sample.word[i] == sample.word[j];
  return n;
}

// Pearson's chi-square for two histograms of equal totals; bins with too
// few counts are pooled into their neighbour.
inline double chiSquare(const std::vector<double>& a, const std::vector<double>& b, int* dof) {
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

// The 0.9995 quantiles of chi-square with 1..15 degrees of freedom: each of
// the three tests falsely fails with probability 0.0005, the three with at
// most 0.0015. The seeds are fixed, so the outcome is the same every run.
inline constexpr double kCritical[] = {0,      12.116, 15.202, 17.730, 19.997, 22.105,
                                       24.103, 26.018, 27.868, 29.666, 31.420, 33.137,
                                       34.821, 36.478, 38.109, 39.719};

}  // namespace joint_model
}  // namespace velmora
