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
#include "statistical/joint_model.h"

namespace velmora {
namespace {

using namespace joint_model;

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
  f.classTopics = kClassTopics;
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
