#include "report/relevance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>

#include "report_fixtures.h"

namespace velmora::report {
namespace {

// The union over the lambda grid of the top words by relevance, ranking
// every word with tokens, as the page would rank them all.
std::set<int> bruteForceCandidates(const std::vector<double>& phi,
                                   const std::vector<std::int64_t>& count, int barWords) {
  const double tokens = static_cast<double>(std::accumulate(count.begin(), count.end(), std::int64_t{0}));
  std::vector<int> words;
  for (std::size_t w = 0; w < phi.size(); ++w)
    if (count[w] > 0 && phi[w] > 0) words.push_back(static_cast<int>(w));
  std::set<int> chosen;
  for (int step = 0; step <= 100; ++step) {
    const double lambda = step / 100.0;
    const auto relevance = [&](int w) {
      const auto i = static_cast<std::size_t>(w);
      const double logPhi = std::log(phi[i]);
      return lambda * logPhi + (1.0 - lambda) * (logPhi - std::log(static_cast<double>(count[i]) / tokens));
    };
    std::vector<int> ranked = words;
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
      return relevance(a) != relevance(b) ? relevance(a) > relevance(b) : a < b;
    });
    for (std::size_t k = 0; k < ranked.size() && k < static_cast<std::size_t>(barWords); ++k)
      chosen.insert(ranked[k]);
  }
  return chosen;
}

// Random topics with small and large floors, and counts with many ties
// and a few words without tokens.
TEST(RelevanceCandidates, AreTheTopWordsOfEveryLambdaOnTheGrid) {
  std::mt19937 engine(17);
  std::uniform_int_distribution<int> countOf(0, 12);
  for (int trial = 0; trial < 40; ++trial) {
    const std::size_t NW = 20 + static_cast<std::size_t>(trial) * 3;
    std::vector<std::int64_t> count(NW);
    for (auto& c : count) c = countOf(engine);
    const std::vector<double> phi = randomColumn(NW, (trial % 4) * 0.3, engine);
    const int barWords = 1 + trial % 8;
    const SparseTopic topic = sparseTopics(phi, NW, 1)[0];
    const std::vector<int> candidates = RelevanceCandidates(count, barWords).of(topic);
    EXPECT_EQ(std::set<int>(candidates.begin(), candidates.end()),
              bruteForceCandidates(phi, count, barWords)) << "trial " << trial;
    EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end(), [&](int a, int b) {
      return phi[static_cast<std::size_t>(a)] > phi[static_cast<std::size_t>(b)];
    })) << "trial " << trial;
  }
}

// Common words above the floor and rare ones at it: for small lambda the
// rarest floor words lead, the barWords rarest of them and no others
// (equal counts by word number).
TEST(RelevanceCandidates, TheRarestFloorWordsLeadForSmallLambda) {
  const std::size_t NW = 30;
  const std::vector<double> phi = topicColumn(NW, {0, 1, 2, 3, 4}, {5, 4, 3, 2, 1}, 0.01);
  std::vector<std::int64_t> count(NW, 9);
  for (std::size_t w = 0; w < 5; ++w) count[w] = 100;
  for (std::size_t w : {7, 12, 20, 21, 26, 29}) count[w] = 1;
  const std::vector<int> candidates =
      RelevanceCandidates(count, 4).of(sparseTopics(phi, NW, 1)[0]);
  const std::set<int> chosen(candidates.begin(), candidates.end());
  EXPECT_EQ(chosen, bruteForceCandidates(phi, count, 4));
  for (int w : {7, 12, 20, 21}) EXPECT_EQ(chosen.count(w), 1u) << w;
  for (int w : {26, 29, 5, 6}) EXPECT_EQ(chosen.count(w), 0u) << w;
}

TEST(RelevanceCandidates, LeaveOutWordsWithoutTokens) {
  const std::vector<double> phi = topicColumn(5, {0, 1, 2}, {5, 3, 1}, 0.02);
  const std::vector<std::int64_t> count = {0, 4, 3, 0, 2};
  const std::vector<int> candidates =
      RelevanceCandidates(count, 10).of(sparseTopics(phi, 5, 1)[0]);
  EXPECT_EQ(candidates, (std::vector<int>{1, 2, 4}));
}

}  // namespace
}  // namespace velmora::report
