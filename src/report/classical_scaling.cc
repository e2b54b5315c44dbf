#include "report/classical_scaling.h"

#include <Eigen/Dense>

#include <cmath>

namespace velmora::report {
namespace {

// B = -1/2 J D2 J: minus half the squared distances, with each row's and
// each column's mean taken off and the grand mean added back.
Eigen::MatrixXd doubleCentred(const std::vector<double>& distances, Eigen::Index n) {
  Eigen::MatrixXd squared(n, n);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = 0; j < n; ++j) {
      const double d = distances[static_cast<std::size_t>(i * n + j)];
      squared(i, j) = d * d;
    }
  const Eigen::VectorXd rowMean = squared.rowwise().mean();
  const double grandMean = rowMean.mean();
  Eigen::MatrixXd centred(n, n);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = 0; j < n; ++j)
      centred(i, j) = -0.5 * (squared(i, j) - rowMean(i) - rowMean(j) + grandMean);
  return centred;
}

// The axis's sign: + where its largest entry in magnitude is positive.
double signOfAxis(const Eigen::VectorXd& axis) {
  Eigen::Index largest = 0;
  for (Eigen::Index i = 1; i < axis.size(); ++i)
    if (std::abs(axis(i)) > std::abs(axis(largest))) largest = i;
  return axis(largest) < 0.0 ? -1.0 : 1.0;
}

}  // namespace

std::vector<std::array<double, 2>> classicalScaling(const std::vector<double>& distances,
                                                    std::size_t n) {
  std::vector<std::array<double, 2>> points(n, {0.0, 0.0});
  if (n < 2) return points;
  const auto size = static_cast<Eigen::Index>(n);
  // Spectra's Lanczos solver would find the two pairs without the rest, but
  // it fails on the rank-deficient B that identical topics (the unused ones
  // of a fit) give; the whole decomposition takes about a second at n = 1,000.
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(doubleCentred(distances, size));
  // Eigenvalues come in increasing order: the leading two are the last. One
  // that rounding alone made positive (below kRank of the largest) counts
  // as 0, so that a layout on a line is not given noise across it.
  constexpr double kRank = 1e-10;
  const double largest = solver.eigenvalues()(size - 1);
  for (Eigen::Index axis = 0; axis < 2; ++axis) {
    const double eigenvalue = solver.eigenvalues()(size - 1 - axis);
    if (!(eigenvalue > 0.0) || !(eigenvalue > kRank * largest)) continue;
    const Eigen::VectorXd vector = solver.eigenvectors().col(size - 1 - axis);
    const double scale = std::sqrt(eigenvalue) * signOfAxis(vector);
    for (std::size_t i = 0; i < n; ++i)
      points[i][static_cast<std::size_t>(axis)] = scale * vector(static_cast<Eigen::Index>(i));
  }
  return points;
}

}  // namespace velmora::report
