// The sparse sampler's draw against the defined sweep's conditional: the
// first token a sweep visits (P = 1: the first document of the lowest
// class, its first token) sees the starting counts, so over many sweeps
// from the same start, each with its own seed, its new topic must follow
//   (n_wt + beta) (n_dt + a_ct) / (n_t + NW beta)
// over its class's open topics (counts without the token). The priors
// give each of the three buckets a good share of the mass, and the word's
// counts include a topic of another class's block, which must get none.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "sampler/sparse/partitioned_topics.h"
#include "sampler/sparse/sparse_sampler.h"
#include "sampler/sparse/token_blocks.h"

namespace velmora {
namespace {

struct ConditionalCase {
  const char* name;
  std::vector<int> docClass;
  std::vector<int> tokenDoc, tokenWord, tokenTopic;
};

// Topics 0-1 shared, 2-3 class 1's, 4 class 2's; three words.
constexpr int kNW = 3;
const std::vector<int> kClassTopicEnd = {2, 4, 5};
constexpr int kNT = 5;
constexpr double kBeta = 0.6;
const std::vector<std::vector<double>> kAlpha = {
    {0.7, 0.3, 0.0, 0.0, 0.0}, {0.7, 0.3, 0.5, 0.9, 0.0}, {0.7, 0.3, 0.0, 0.0, 0.4}};

std::vector<double> conditionalOfFirstToken(const ConditionalCase& c) {
  std::vector<int> wordTopic(kNW * kNT), docTopic(c.docClass.size() * kNT), topicCount(kNT);
  for (std::size_t j = 1; j < c.tokenDoc.size(); ++j) {
    wordTopic[c.tokenWord[j] * kNT + c.tokenTopic[j]] += 1;
    docTopic[c.tokenDoc[j] * kNT + c.tokenTopic[j]] += 1;
    topicCount[c.tokenTopic[j]] += 1;
  }
  const int w = c.tokenWord[0], d = c.tokenDoc[0];
  const std::vector<double>& alpha = kAlpha[c.docClass[d]];
  std::vector<double> weight(kNT);
  double total = 0.0;
  for (int t = 0; t < kNT; ++t) {
    weight[t] = (wordTopic[w * kNT + t] + kBeta) * (docTopic[d * kNT + t] + alpha[t]) /
                (topicCount[t] + kNW * kBeta);
    total += weight[t];
  }
  for (double& p : weight) p /= total;
  return weight;
}

void PrintTo(const ConditionalCase& c, std::ostream* out) { *out << c.name; }

class SparseConditional : public ::testing::TestWithParam<ConditionalCase> {};

TEST_P(SparseConditional, FirstDrawFollowsTheDefinedConditional) {
  const ConditionalCase& c = GetParam();
  StandaloneHost host(nullptr);
  ScopedHost scoped(host.host());
  const CorpusView view{kNW, static_cast<int>(c.docClass.size()), 3, static_cast<int>(c.tokenDoc.size()),
                        c.tokenWord.data(), c.tokenDoc.data(), c.docClass.data(), kClassTopicEnd.data()};
  std::vector<const double*> alpha;
  for (const auto& row : kAlpha) alpha.push_back(row.data());
  TokenBlocks blocks = arrangeTokenBlocks(view, 1);
  ASSERT_EQ(blocks.token[0], 0) << "the case's first token is not visited first";

  constexpr int kDraws = 40000;
  std::vector<double> drawn(kNT, 0.0);
  std::vector<int> after(c.tokenDoc.size());
  for (int k = 0; k < kDraws; ++k) {
    SparseSampler sampler = createSparseSampler(view, blocks, c.tokenTopic.data(), 1000 + k, 1);
    sparseSweep(sampler, alpha.data(), kBeta);
    copyTopicsOut(sampler.topics, after.data());
    drawn[after[0]] += 1;
    releaseSparseSampler(sampler);
  }
  releaseTokenBlocks(blocks);

  const std::vector<double> p = conditionalOfFirstToken(c);
  double statistic = 0.0;
  int dof = -1;
  for (int t = 0; t < kNT; ++t) {
    if (p[t] == 0.0) {
      EXPECT_EQ(drawn[t], 0.0) << "topic " << t << " has no weight";
      continue;
    }
    const double expected = p[t] * kDraws;
    statistic += (drawn[t] - expected) * (drawn[t] - expected) / expected;
    ++dof;
  }
  // The 0.9995 quantiles of chi-square with 1..3 degrees of freedom; the
  // seeds are fixed, so the outcome is the same every run.
  const double critical[] = {0, 12.116, 15.202, 17.730};
  EXPECT_LT(statistic, critical[dof]) << dof << " degrees of freedom";
  RecordProperty("chiSquare", std::to_string(statistic));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SparseConditional,
    ::testing::Values(
        // Class 1 first: word 0 has counts in topics 0, 2 and class 2's 4.
        ConditionalCase{"classBlock", {1, 2, 1},
                        {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2},
                        {0, 1, 0, 2, 1, 0, 0, 2, 1, 1, 2, 0},
                        {0, 2, 2, 3, 0, 4, 4, 1, 0, 3, 2, 2}},
        // Class 0 first: the shared block alone.
        ConditionalCase{"sharedBlock", {0, 2},
                        {0, 0, 0, 1, 1, 1},
                        {0, 1, 0, 0, 0, 2},
                        {1, 0, 1, 4, 0, 4}}),
    [](const ::testing::TestParamInfo<ConditionalCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace velmora
