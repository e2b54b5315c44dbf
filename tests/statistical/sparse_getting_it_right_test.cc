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
#include "statistical/joint_model.h"

namespace velmora {
namespace {

using namespace joint_model;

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
  const int classTopicEnd[] = {1, 2, 3};
  const CorpusView view{kNW, 2, 3, static_cast<int>(tokenDoc.size()), state.word.data(),
                        tokenDoc.data(), kDocClass.data(), classTopicEnd};
  std::vector<const double*> alpha;
  for (const auto& row : kAlpha) alpha.push_back(row.data());
  TokenBlocks blocks = arrangeTokenBlocks(view, 1);
  SparseSampler sampler = createSparseSampler(view, blocks, state.topic.data(), seed, 1);
  sparseSweep(sampler, alpha.data(), kBeta);
  copyTopicsOut(sampler.topics, state.topic.data());
  releaseSparseSampler(sampler);
  releaseTokenBlocks(blocks);
}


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
