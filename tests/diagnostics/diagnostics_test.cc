// The convergence diagnostics: split R-hat against chains whose agreement
// is known, the Jensen-Shannon distance at its fixed points, the least-cost
// assignment against every permutation, and the matching of topics on
// permuted copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "diagnostics/assignment.h"
#include "diagnostics/jensen_shannon.h"
#include "diagnostics/rhat.h"
#include "diagnostics/topic_matching.h"

namespace velmora::diagnostics {
namespace {

using Chains = std::vector<std::vector<double>>;

// Chains of independent normal draws; chain c is shifted by offset * c and
// drifts by slope per entry.
Chains normalChains(int chains, int length, double offset, double slope, unsigned seed) {
  std::mt19937_64 engine(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  Chains result(static_cast<std::size_t>(chains));
  for (int c = 0; c < chains; ++c)
    for (int i = 0; i < length; ++i)
      result[static_cast<std::size_t>(c)].push_back(normal(engine) + offset * c + slope * i);
  return result;
}

TEST(SplitRhat, SeparatesMixedChainsFromDisagreeingAndDriftingOnes) {
  struct Case {
    const char* name;
    double offset, slope;
    double low, high;
  };
  const Case cases[] = {
      {"mixed", 0.0, 0.0, 0.99, 1.02},
      {"shifted means", 3.0, 0.0, 1.5, 1e9},
      {"one drifting trend", 0.0, 0.05, 1.5, 1e9},
  };
  for (const Case& c : cases) {
    const double rhat = splitRhat(normalChains(4, 400, c.offset, c.slope, 11));
    EXPECT_GE(rhat, c.low) << c.name;
    EXPECT_LE(rhat, c.high) << c.name;
  }
}

TEST(SplitRhat, MatchesTheFormulaOnASmallCase) {
  // One chain of 4: sequences {1, 2} and {4, 7}; W = (0.5 + 4.5)/2 = 2.5,
  // means 1.5 and 5.5, B = 2 * 8 = 16; R-hat = sqrt((0.5*2.5 + 8)/2.5).
  EXPECT_DOUBLE_EQ(splitRhat({{1, 2, 4, 7}}), std::sqrt((0.5 * 2.5 + 8.0) / 2.5));
  // An odd length leaves out the middle entry.
  EXPECT_DOUBLE_EQ(splitRhat({{1, 2, 100, 4, 7}}), splitRhat({{1, 2, 4, 7}}));
}

TEST(SplitRhat, ConstantSequences) {
  EXPECT_EQ(splitRhat({{3, 3, 3, 3}, {3, 3, 3, 3}}), 1.0);
  EXPECT_EQ(splitRhat({{3, 3, 3, 3}, {4, 4, 4, 4}}), std::numeric_limits<double>::infinity());
}

TEST(SplitRhat, RefusesChainsItCannotSplit) {
  EXPECT_THROW(splitRhat({}), std::invalid_argument);
  EXPECT_THROW(splitRhat({{1, 2, 3}}), std::invalid_argument);
  EXPECT_THROW(splitRhat({{1, 2, 3, 4}, {1, 2, 3, 4, 5}}), std::invalid_argument);
}

TEST(LastHalf, KeepsTheLaterEntriesAndAnOddMiddle) {
  EXPECT_EQ(lastHalf({1, 2, 3, 4}), (std::vector<double>{3, 4}));
  EXPECT_EQ(lastHalf({1, 2, 3, 4, 5}), (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(lastHalf({}), std::vector<double>{});
}

TEST(JensenShannonDistance, FixedPointsAndAKnownValue) {
  const std::vector<double> p = {0.5, 0.5, 0.0};
  const std::vector<double> q = {0.0, 0.0, 1.0};
  const std::vector<double> r = {0.5, 0.0, 0.5};
  EXPECT_EQ(jensenShannonDistance(p.data(), p.data(), 3), 0.0);
  EXPECT_DOUBLE_EQ(jensenShannonDistance(p.data(), q.data(), 3), 1.0);
  // p against r: m = (0.5, 0.25, 0.25); JS = 1/2 (0.5 log2 2) * 2 = 0.5.
  EXPECT_DOUBLE_EQ(jensenShannonDistance(p.data(), r.data(), 3), std::sqrt(0.5));
  EXPECT_EQ(jensenShannonDistance(p.data(), r.data(), 3),
            jensenShannonDistance(r.data(), p.data(), 3));
}

double totalCost(const std::vector<double>& cost, int n, const std::vector<int>& columnOf) {
  double total = 0.0;
  for (int i = 0; i < n; ++i)
    total += cost[static_cast<std::size_t>(i * n + columnOf[static_cast<std::size_t>(i)])];
  return total;
}

double leastCostByEveryPermutation(const std::vector<double>& cost, int n) {
  std::vector<int> permutation(static_cast<std::size_t>(n));
  std::iota(permutation.begin(), permutation.end(), 0);
  double least = std::numeric_limits<double>::infinity();
  do least = std::min(least, totalCost(cost, n, permutation));
  while (std::next_permutation(permutation.begin(), permutation.end()));
  return least;
}

TEST(LeastCostAssignment, FindsTheLeastTotalOfEveryPermutation) {
  std::mt19937_64 engine(5);
  for (int n = 1; n <= 7; ++n)
    for (int trial = 0; trial < 20; ++trial) {
      // Few distinct values make ties, which the method must still settle.
      std::uniform_int_distribution<int> value(0, trial % 2 == 0 ? 3 : 1000);
      std::vector<double> cost(static_cast<std::size_t>(n * n));
      for (double& c : cost) c = value(engine) - 100;
      const std::vector<int> columnOf = leastCostAssignment(cost, n);
      std::vector<int> sorted = columnOf;
      std::sort(sorted.begin(), sorted.end());
      for (int j = 0; j < n; ++j) ASSERT_EQ(sorted[static_cast<std::size_t>(j)], j) << "n " << n;
      EXPECT_EQ(totalCost(cost, n, columnOf), leastCostByEveryPermutation(cost, n))
          << "n " << n << " trial " << trial;
    }
}

TEST(LeastCostAssignment, RefusesABadMatrix) {
  EXPECT_THROW(leastCostAssignment({1, 2, 3}, 2), std::invalid_argument);
  EXPECT_THROW(leastCostAssignment({1, std::nan(""), 3, 4}, 2), std::invalid_argument);
  EXPECT_TRUE(leastCostAssignment({}, 0).empty());
}

// NT random topics over NW words, each a distribution.
std::vector<std::vector<double>> randomTopics(int NT, int NW, unsigned seed) {
  std::mt19937_64 engine(seed);
  std::gamma_distribution<double> gamma(0.3);
  std::vector<std::vector<double>> topics(static_cast<std::size_t>(NT));
  for (auto& topic : topics) {
    for (int w = 0; w < NW; ++w) topic.push_back(gamma(engine) + 1e-12);
    const double sum = std::accumulate(topic.begin(), topic.end(), 0.0);
    for (double& p : topic) p /= sum;
  }
  return topics;
}

TEST(MatchTopics, RecoversAPermutationWithinEachBlock) {
  const std::vector<int> blocks = {4, 3, 0, 2};
  const auto reference = randomTopics(9, 50, 3);
  // Within each block a permutation of its own: other[t] = reference[source[t]].
  const std::vector<int> source = {2, 0, 3, 1, 6, 4, 5, 8, 7};
  std::vector<std::vector<double>> other;
  for (int s : source) other.push_back(reference[static_cast<std::size_t>(s)]);
  const TopicMatching matching = matchTopics(reference, other, blocks);
  for (std::size_t t = 0; t < source.size(); ++t)
    EXPECT_EQ(source[static_cast<std::size_t>(matching.matchOf[t])], static_cast<int>(t));
  EXPECT_EQ(matching.meanDistance, 0.0);
  ASSERT_EQ(matching.blockMean.size(), 4u);
  EXPECT_TRUE(std::isnan(matching.blockMean[2]));
}

TEST(MatchTopics, KeepsEachMatchInsideItsBlock) {
  // Reference topic 0 (block 0) equals other's topic 2 (block 1): the
  // match must stay in block 0 all the same.
  const auto reference = randomTopics(3, 20, 8);
  auto other = randomTopics(3, 20, 9);
  other[2] = reference[0];
  const TopicMatching matching = matchTopics(reference, other, {2, 1});
  EXPECT_LT(matching.matchOf[0], 2);
  EXPECT_LT(matching.matchOf[1], 2);
  EXPECT_EQ(matching.matchOf[2], 2);
  EXPECT_GT(matching.distance[0], 0.0);
  EXPECT_DOUBLE_EQ(matching.meanDistance,
                   (matching.distance[0] + matching.distance[1] + matching.distance[2]) / 3);
}

TEST(MatchTopics, RefusesSizesThatDisagree) {
  const auto topics = randomTopics(3, 10, 1);
  EXPECT_THROW(matchTopics(topics, randomTopics(2, 10, 1), {3}), std::invalid_argument);
  EXPECT_THROW(matchTopics(topics, topics, {2}), std::invalid_argument);
  EXPECT_THROW(matchTopics(topics, randomTopics(3, 11, 1), {3}), std::invalid_argument);
}

}  // namespace
}  // namespace velmora::diagnostics
