#include "report/topic_distances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "report/sparse_topics.h"
#include "report_fixtures.h"

namespace velmora::report {
namespace {

// The divergence summed word by word over every word.
double denseJensenShannon(const std::vector<double>& p, const std::vector<double>& q) {
  double sum = 0.0;
  for (std::size_t w = 0; w < p.size(); ++w) {
    const double m = 0.5 * (p[w] + q[w]);
    if (p[w] > 0) sum += 0.5 * p[w] * std::log(p[w] / m);
    if (q[w] > 0) sum += 0.5 * q[w] * std::log(q[w] / m);
  }
  return sum;
}

SparseTopic sparse(const std::vector<double>& column) {
  return sparseTopics(column, column.size(), 1)[0];
}

TEST(SparseTopics, KeepTheWordsAboveTheFloorAndCountTheRest) {
  const std::vector<double> column = topicColumn(8, {1, 6}, {1, 3}, 0.05);
  const SparseTopic topic = sparse(column);
  EXPECT_EQ(topic.floor, 0.05);
  EXPECT_EQ(topic.floorWords, 6u);
  EXPECT_EQ(topic.word, (std::vector<int>{1, 6}));
  EXPECT_EQ(topic.probability, (std::vector<double>{column[1], column[6]}));
  EXPECT_EQ(topic.logProbability[1], std::log(column[6]));
}

TEST(JensenShannon, IsExactlyZeroForIdenticalTopics) {
  std::mt19937 engine(3);
  for (double floorMass : {0.0, 0.3, 0.9}) {
    const std::vector<double> column = randomColumn(50, floorMass, engine);
    EXPECT_EQ(jensenShannon(sparse(column), sparse(column), 50), 0.0) << floorMass;
  }
}

TEST(JensenShannon, IsLogTwoForTopicsWithoutACommonWord) {
  const SparseTopic p = sparse(topicColumn(6, {0, 1, 2}, {1, 2, 3}, 0.0));
  const SparseTopic q = sparse(topicColumn(6, {3, 4, 5}, {1, 1, 1}, 0.0));
  EXPECT_NEAR(jensenShannon(p, q, 6), std::log(2.0), 1e-15);
}

// Floors of every size, and topics whose words overlap in every way: the
// merge over the words above either floor and the floor words taken at
// once give the word-by-word sum.
TEST(JensenShannon, MatchesTheWordByWordSum) {
  std::mt19937 engine(11);
  for (int trial = 0; trial < 60; ++trial) {
    const std::size_t NW = 1 + static_cast<std::size_t>(trial % 40);
    const double floorP = (trial % 3) * 0.4, floorQ = (trial % 5) * 0.2;
    const std::vector<double> p = randomColumn(NW, floorP, engine);
    const std::vector<double> q = randomColumn(NW, floorQ, engine);
    const double divergence = jensenShannon(sparse(p), sparse(q), NW);
    EXPECT_NEAR(divergence, denseJensenShannon(p, q), 1e-14) << "trial " << trial;
    EXPECT_EQ(divergence, jensenShannon(sparse(q), sparse(p), NW)) << "trial " << trial;
  }
}

TEST(JensenShannonMatrix, DoesNotDependOnTheThreads) {
  std::mt19937 engine(9);
  const std::size_t NT = 70, NW = 40;
  std::vector<double> phi;
  for (std::size_t t = 0; t < NT; ++t) {
    const std::vector<double> column = randomColumn(NW, 0.4, engine);
    phi.insert(phi.end(), column.begin(), column.end());
  }
  const std::vector<SparseTopic> topics = sparseTopics(phi, NW, NT);
  const std::vector<double> serial = jensenShannonMatrix(topics, NW, 1);
  for (int threads : {2, 3, 4, 8}) {
    const std::vector<double> shared = jensenShannonMatrix(topics, NW, threads);
    EXPECT_EQ(shared, serial) << threads << " threads";
  }
  for (std::size_t t = 0; t < NT; ++t)
    for (std::size_t u = t + 1; u < NT; ++u) ASSERT_GT(serial[t * NT + u], 0.0) << t << " " << u;
}

TEST(JensenShannonMatrix, IsSymmetricWithAZeroDiagonal) {
  std::mt19937 engine(5);
  std::vector<double> phi;
  for (int t = 0; t < 4; ++t) {
    const std::vector<double> column = randomColumn(30, 0.5, engine);
    phi.insert(phi.end(), column.begin(), column.end());
  }
  const std::vector<SparseTopic> topics = sparseTopics(phi, 30, 4);
  const std::vector<double> matrix = jensenShannonMatrix(topics, 30);
  ASSERT_EQ(matrix.size(), 16u);
  for (std::size_t t = 0; t < 4; ++t) {
    EXPECT_EQ(matrix[t * 4 + t], 0.0);
    for (std::size_t u = 0; u < 4; ++u) {
      EXPECT_EQ(matrix[t * 4 + u], matrix[u * 4 + t]);
      if (u != t) {
        EXPECT_EQ(matrix[t * 4 + u], jensenShannon(topics[t], topics[u], 30));
      }
    }
  }
}

}  // namespace
}  // namespace velmora::report
