// The joint-distribution check of every sampler's sweep ("getting it
// right"): with fixed hyperparameters, alternating a sweep (topics given
// words) with a fresh draw of the words given the topics must sample the
// same joint distribution of topics and words as the forward generative
// model. The statistics of the topic assignments from both are compared by
// chi-square tests on their histograms, at the same thresholds for every
// sampler: two statistics of the topics alone and one of words and topics
// together. The test is named by its sampler
// (--gtest_filter='*/sparse' reruns one): the exact sampler's sweep (the
// reference steps) and the sparse sampler's at P = 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "sampler/sampler_fixture.h"
#include "sampler/sparse/partitioned_topics.h"
#include "sampler/sparse/sparse_sampler.h"
#include "sampler/sparse/token_blocks.h"
#include "standalone_host/standalone_host.h"
#include "statistical/joint_model.h"

namespace velmora {
namespace {

using namespace joint_model;

std::vector<int> tokenDocuments() {
  std::vector<int> tokenDoc;
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < kLength; ++k) tokenDoc.push_back(d);
  return tokenDoc;
}

// A sampler's chain of topics over the joint model's two documents: one
// sweep of the topics of the given words.
class TopicChain {
 public:
  virtual ~TopicChain() = default;
  virtual void sweep(Sample& state) = 0;
};

// The exact sampler: one state over the whole chain, its generator running
// on from sweep to sweep; the words and their counts are loaded before each.
class ExactChain : public TopicChain {
 public:
  ExactChain() {
    f_.classTopics = kClassTopics;
    f_.alpha = kAlpha;
    f_.NW = kNW;
    f_.ND = 2;
    f_.docClass = kDocClass;
    f_.tokenDoc = tokenDocuments();
    f_.tokenWord.assign(f_.tokenDoc.size(), 0);
    SamplerState& s = f_.setUp(kBeta, 5);
    s.loop.beta = kBeta;
    s.loop.NWbeta = kNW * kBeta;
  }

  void sweep(Sample& state) override {
    loadState(state);
    f_.s.steps.sweep(f_.s);
    std::copy(f_.tokenTopic.begin(), f_.tokenTopic.end(), state.topic.begin());
  }

 private:
  void loadState(const Sample& sample) {
    std::fill(f_.wordTopicCount.begin(), f_.wordTopicCount.end(), 0);
    std::fill(f_.docTopicCount.begin(), f_.docTopicCount.end(), 0);
    std::fill(f_.topicCount.begin(), f_.topicCount.end(), 0);
    for (std::size_t j = 0; j < sample.topic.size(); ++j) {
      f_.tokenWord[j] = sample.word[j];
      f_.tokenTopic[j] = sample.topic[j];
      f_.wordTopicCount[sample.word[j] * kNT + sample.topic[j]] += 1;
      f_.docTopicCount[f_.tokenDoc[j] * kNT + sample.topic[j]] += 1;
      f_.topicCount[sample.topic[j]] += 1;
    }
  }

  SamplerFixture f_;
};

// The sparse sampler at P = 1: words change at every step, so each sweep
// builds the sampler afresh from the words and topics, with its own seed.
class SparseChain : public TopicChain {
 public:
  void sweep(Sample& state) override {
    const int classTopicEnd[] = {1, 2, 3};
    const CorpusView view{kNW, 2, 3, static_cast<int>(tokenDoc_.size()), state.word.data(),
                          tokenDoc_.data(), kDocClass.data(), classTopicEnd};
    std::vector<const double*> alpha;
    for (const auto& row : kAlpha) alpha.push_back(row.data());
    TokenBlocks blocks = arrangeTokenBlocks(view, 1);
    SparseSampler sampler = createSparseSampler(view, blocks, state.topic.data(), seed_++, 1);
    sparseSweep(sampler, alpha.data(), kBeta);
    copyTopicsOut(sampler.topics, state.topic.data());
    releaseSparseSampler(sampler);
    releaseTokenBlocks(blocks);
  }

 private:
  StandaloneHost host_{nullptr};
  ScopedHost scoped_{host_.host()};
  std::vector<int> tokenDoc_ = tokenDocuments();
  std::uint64_t seed_ = 1;
};

// Words given topics under the collapsed model: each word in turn from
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

struct SamplerUnderTest {
  const char* name;
  std::uint64_t engineSeed;  // the forward draws' and the word draws'
  std::unique_ptr<TopicChain> (*makeChain)();
};

void PrintTo(const SamplerUnderTest& sampler, std::ostream* out) { *out << sampler.name; }

template <typename Chain>
std::unique_ptr<TopicChain> make() {
  return std::make_unique<Chain>();
}

const SamplerUnderTest kSamplers[] = {
    {"exact", 20261222, make<ExactChain>},
    {"sparse", 20261223, make<SparseChain>},
};

class GettingItRight : public ::testing::TestWithParam<SamplerUnderTest> {};

TEST_P(GettingItRight, SweepAndWordDrawsSampleTheForwardJoint) {
  std::mt19937_64 engine(GetParam().engineSeed);
  constexpr int kSamples = 20000;
  constexpr int kThinning = 5;

  constexpr int kPairs = kLength * 2 * (kLength * 2 - 1) / 2;
  std::vector<double> forwardZero(kLength * 2 + 1), forwardPair(2), forwardWordPairs(kPairs + 1);
  for (int k = 0; k < kSamples; ++k) {
    const Sample sample = forwardSample(engine);
    forwardZero[topicZeroCount(sample.topic)] += 1;
    forwardPair[firstPairAgrees(sample.topic)] += 1;
    forwardWordPairs[sameTopicSameWordPairs(sample)] += 1;
  }

  const std::unique_ptr<TopicChain> chain = GetParam().makeChain();
  Sample state = forwardSample(engine);
  std::vector<double> chainZero(kLength * 2 + 1), chainPair(2), chainWordPairs(kPairs + 1);
  for (int k = 0; k < kSamples; ++k) {
    for (int step = 0; step < kThinning; ++step) {
      chain->sweep(state);
      redrawWords(state, engine);
    }
    chainZero[topicZeroCount(state.topic)] += 1;
    chainPair[firstPairAgrees(state.topic)] += 1;
    chainWordPairs[sameTopicSameWordPairs(state)] += 1;
  }

  int dof = 0;
  const double zeroStatistic = chiSquare(forwardZero, chainZero, &dof);
  EXPECT_LT(zeroStatistic, kCritical[dof]) << "topic-0 counts, " << dof << " dof";
  const double pairStatistic = chiSquare(forwardPair, chainPair, &dof);
  EXPECT_LT(pairStatistic, kCritical[dof]) << "first pair agreement, " << dof << " dof";
  const double wordStatistic = chiSquare(forwardWordPairs, chainWordPairs, &dof);
  EXPECT_LT(wordStatistic, kCritical[dof]) << "pairs sharing topic and word, " << dof << " dof";
  RecordProperty("topicZeroChiSquare", std::to_string(zeroStatistic));
  RecordProperty("pairChiSquare", std::to_string(pairStatistic));
  RecordProperty("wordPairChiSquare", std::to_string(wordStatistic));
}

struct SamplerName {
  std::string operator()(const ::testing::TestParamInfo<SamplerUnderTest>& tested) const {
    return tested.param.name;
  }
};

INSTANTIATE_TEST_SUITE_P(EverySampler, GettingItRight, ::testing::ValuesIn(kSamplers),
                         SamplerName());

}  // namespace
}  // namespace velmora
