#include "report/topic_shares.h"

#include <gtest/gtest.h>

#include "report/word_weights.h"
#include "report/sparse_topics.h"
#include "report_fixtures.h"

namespace velmora::report {
namespace {

TEST(TopicShares, TokensAreProportionsTimesLengths) {
  const ReportInputs in = smallInputs();
  const std::vector<double> tokens = topicTokens(in.thetaMean, in.documentLength, 4);
  EXPECT_EQ(tokens, (std::vector<double>{0.5 * 4 + 0.2 * 6 + 0.1 * 8 + 0.3 * 3,
                                         0.5 * 4 + 0.2 * 6 + 0.1 * 8 + 0.3 * 3,
                                         0.6 * 6 + 0.4 * 3, 0.8 * 8}));
  const std::vector<double> shares = topicShares(tokens);
  const double total = tokens[0] + tokens[1] + tokens[2] + tokens[3];
  for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(shares[t], tokens[t] / total);
}

TEST(TopicShares, AreEqualWithoutTokens) {
  EXPECT_EQ(topicShares({0.0, 0.0, 0.0, 0.0}), (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
}

TEST(ClassTopicMeans, AverageEachClassesDocumentsAndLeaveEmptyClassesEmpty) {
  const ReportInputs in = smallInputs();
  // Class 3 has no documents.
  const auto means = classTopicMeans(in.thetaMean, in.documentClass, 4, 4);
  ASSERT_EQ(means.size(), 4u);
  EXPECT_EQ(means[0], (std::vector<double>{0.5, 0.5, 0.0, 0.0}));
  EXPECT_EQ(means[1], (std::vector<double>{(0.2 + 0.3) / 2, (0.2 + 0.3) / 2, (0.6 + 0.4) / 2, 0.0}));
  EXPECT_EQ(means[2], (std::vector<double>{0.1, 0.1, 0.0, 0.8}));
  EXPECT_TRUE(means[3].empty());
}

// The sums over the floor words taken at once against P(t | w) formed word
// by word.
TEST(WordWeights, MatchTheSumsWordByWord) {
  std::mt19937 engine(23);
  const std::size_t NW = 25, NT = 5;
  std::vector<double> phi;
  for (std::size_t t = 0; t < NT; ++t) {
    const std::vector<double> column = randomColumn(NW, t * 0.2, engine);
    phi.insert(phi.end(), column.begin(), column.end());
  }
  const std::vector<double> share = {0.1, 0.3, 0.25, 0.05, 0.3};
  std::vector<std::int64_t> count(NW);
  for (std::size_t w = 0; w < NW; ++w) count[w] = static_cast<std::int64_t>(w % 7);
  const WordWeights weights = wordWeights(sparseTopics(phi, NW, NT), share, count);
  std::int64_t tokens = 0;
  for (auto c : count) tokens += c;
  for (std::size_t w = 0; w < NW; ++w) {
    double marginal = 0.0;
    for (std::size_t t = 0; t < NT; ++t) marginal += phi[t * NW + w] * share[t];
    double divergence = 0.0;
    for (std::size_t t = 0; t < NT; ++t) {
      const double p = phi[t * NW + w] * share[t] / marginal;
      if (p > 0) divergence += p * std::log(p / share[t]);
    }
    EXPECT_NEAR(weights.marginal[w], marginal, 1e-15) << "word " << w;
    EXPECT_NEAR(weights.saliency[w],
                static_cast<double>(count[w]) / static_cast<double>(tokens) * divergence, 1e-13)
        << "word " << w;
  }
}

}  // namespace
}  // namespace velmora::report
