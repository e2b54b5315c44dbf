#include "report/classical_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velmora::report {
namespace {

using Points = std::vector<std::array<double, 2>>;

std::vector<double> distancesOf(const Points& points) {
  const std::size_t n = points.size();
  std::vector<double> distances(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      distances[i * n + j] = std::hypot(points[i][0] - points[j][0], points[i][1] - points[j][1]);
  return distances;
}

void expectSameDistances(const Points& layout, const std::vector<double>& distances) {
  const std::vector<double> recovered = distancesOf(layout);
  ASSERT_EQ(recovered.size(), distances.size());
  for (std::size_t k = 0; k < distances.size(); ++k)
    EXPECT_NEAR(recovered[k], distances[k], 1e-9) << "pair " << k;
}

TEST(ClassicalScaling, PointsOnALineKeepTheirDistancesOnTheFirstAxis) {
  const Points line = {{0, 0}, {1, 0}, {3, 0}, {7, 0}, {7.5, 0}};
  const Points layout = classicalScaling(distancesOf(line), line.size());
  expectSameDistances(layout, distancesOf(line));
  for (const auto& point : layout) EXPECT_EQ(point[1], 0.0);
  // Centred on the mean, the far end (the largest coordinate) positive.
  EXPECT_NEAR(layout[3][0], 7 - 3.7, 1e-9);
  EXPECT_NEAR(layout[0][0], -3.7, 1e-9);
}

TEST(ClassicalScaling, PointsInThePlaneKeepTheirDistances) {
  const Points plane = {{0, 0}, {4, 0}, {4, 1}, {0, 1}, {2, 5}, {-1, 3}};
  const std::vector<double> distances = distancesOf(plane);
  expectSameDistances(classicalScaling(distances, plane.size()), distances);
}

// Many points, on a line (B of rank 1), in the plane, all in one.
Points randomPoints(std::size_t n, double spreadY, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Points points(n);
  for (auto& point : points) point = {3.0 * uniform(engine), spreadY * uniform(engine)};
  return points;
}

TEST(ClassicalScaling, ManyPointsKeepTheirDistances) {
  for (std::size_t n : {150u, 201u, 400u}) {
    const std::vector<double> plane = distancesOf(randomPoints(n, 1.0, 1));
    expectSameDistances(classicalScaling(plane, n), plane);
    const std::vector<double> line = distancesOf(randomPoints(n, 0.0, 2));
    const Points layout = classicalScaling(line, n);
    expectSameDistances(layout, line);
    for (const auto& point : layout) ASSERT_EQ(point[1], 0.0) << n;
    for (const auto& point : classicalScaling(std::vector<double>(n * n, 0.0), n))
      ASSERT_EQ(point, (std::array<double, 2>{0, 0})) << n;
  }
}

TEST(ClassicalScaling, OneAndTwoPoints) {
  EXPECT_EQ(classicalScaling({0.0}, 1), (Points{{0, 0}}));
  const Points two = classicalScaling({0.0, 0.5, 0.5, 0.0}, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NEAR(std::abs(two[0][0] - two[1][0]), 0.5, 1e-12);
  EXPECT_EQ(two[0][1], 0.0);
  EXPECT_EQ(two[1][1], 0.0);
}

TEST(ClassicalScaling, IdenticalPointsMeetAtTheOrigin) {
  const Points layout = classicalScaling(std::vector<double>(9, 0.0), 3);
  for (const auto& point : layout) EXPECT_EQ(point, (std::array<double, 2>{0, 0}));
}

// The eigenvectors' signs are arbitrary; each axis is turned so that its
// largest coordinate in magnitude is positive.
TEST(ClassicalScaling, EachAxisPointsToItsLargestCoordinate) {
  for (const Points& plane : {Points{{0, 0}, {5, 0}, {5, 2}, {1, 3}},
                              Points{{0, 0}, {-5, 0}, {-5, -2}, {-1, -3}},
                              Points{{3, 1}, {-2, 4}, {0, -6}, {1, 1}, {-4, -2}}}) {
    const Points layout = classicalScaling(distancesOf(plane), plane.size());
    for (std::size_t axis = 0; axis < 2; ++axis) {
      std::size_t largest = 0;
      for (std::size_t i = 1; i < layout.size(); ++i)
        if (std::abs(layout[i][axis]) > std::abs(layout[largest][axis])) largest = i;
      EXPECT_GT(layout[largest][axis], 0.0) << "axis " << axis;
    }
  }
}

}  // namespace
}  // namespace velmora::report
