#include "report/compact_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "report/document_list.h"

namespace velmora::report {
namespace {

TEST(RoundToDigits, KeepsTheGivenSignificantDigits) {
  struct Case {
    double x;
    int digits;
    double rounded;
  };
  const Case cases[] = {{0.123456, 4, 0.1235},    {123456.0, 4, 123500.0},
                        {-0.000987654, 3, -0.000988}, {1.0, 4, 1.0},
                        {0.0, 4, 0.0},            {9.99996, 5, 10.0},
                        {-24.125, 7, -24.125},    {1e-300 * 1.23456, 2, 1.2e-300}};
  for (const Case& c : cases) EXPECT_EQ(roundToDigits(c.x, c.digits), c.rounded) << c.x;
  EXPECT_TRUE(std::isnan(roundToDigits(std::numeric_limits<double>::quiet_NaN(), 4)));
  EXPECT_EQ(roundToDigits(-INFINITY, 4), -INFINITY);
}

TEST(EvenlySpaced, KeepsTheEndsAndStaysWithinTheLimit) {
  struct Case {
    std::size_t size, limit;
    std::vector<std::size_t> indices;
  };
  const Case cases[] = {{0, 5, {}},
                        {3, 5, {0, 1, 2}},
                        {5, 5, {0, 1, 2, 3, 4}},
                        {10, 1, {0}},
                        {10, 2, {0, 9}},
                        {10, 4, {0, 3, 6, 9}},
                        {7, 3, {0, 3, 6}}};
  for (const Case& c : cases)
    EXPECT_EQ(evenlySpaced(c.size, c.limit), c.indices) << c.size << " " << c.limit;
  const std::vector<std::size_t> many = evenlySpaced(1000003, 5000);
  ASSERT_EQ(many.size(), 5000u);
  EXPECT_EQ(many.back(), 1000002u);
  EXPECT_TRUE(std::adjacent_find(many.begin(), many.end(), std::greater_equal<>()) == many.end());
}

TEST(LargestTopicsOf, RanksByProportionThenTopicAndLeavesOutZeros) {
  // ND = 2, NT = 5, column-major; document 1: 0.3, 0, 0.3, 0.1, 0.3.
  const std::vector<double> theta = {0.2, 0.3, 0.2, 0.0, 0.2, 0.3, 0.2, 0.1, 0.2, 0.3};
  const auto top = largestTopicsOf(theta, 2, 5, 1, 3);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].topic, 0);
  EXPECT_EQ(top[1].topic, 2);
  EXPECT_EQ(top[2].topic, 4);
  EXPECT_EQ(top[0].proportion, 0.3);
  EXPECT_EQ(largestTopicsOf(theta, 2, 5, 1, 10).size(), 4u);
}

}  // namespace
}  // namespace velmora::report
