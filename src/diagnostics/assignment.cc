#include "diagnostics/assignment.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace velmora::diagnostics {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

void checkCosts(const std::vector<double>& cost, int n) {
  if (n < 0 || cost.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
    throw std::invalid_argument("the assignment's cost matrix is not n-by-n");
  for (double c : cost)
    if (!std::isfinite(c)) throw std::invalid_argument("an assignment cost is not finite");
}

// The potentials and the matching, 1-based, with row 0 and column 0 as the
// sentinel of the augmenting paths.
struct Hungarian {
  const std::vector<double>& cost;
  int n;
  std::vector<double> u, v;  // row and column potentials
  std::vector<int> rowOf;    // rowOf[j]: the row matched to column j (0: none)
  std::vector<int> way;      // the previous column on the path to column j

  Hungarian(const std::vector<double>& costs, int size)
      : cost(costs), n(size), u(size + 1, 0.0), v(size + 1, 0.0), rowOf(size + 1, 0),
        way(size + 1, 0) {}

  double reduced(int i, int j) const {
    return cost[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(n) +
                static_cast<std::size_t>(j - 1)] -
           u[static_cast<std::size_t>(i)] - v[static_cast<std::size_t>(j)];
  }

  // Grows a shortest augmenting path from row i to a free column and
  // returns that column.
  int findFreeColumn(int i) {
    std::vector<double> slack(static_cast<std::size_t>(n) + 1, kInfinity);
    std::vector<char> used(static_cast<std::size_t>(n) + 1, 0);
    rowOf[0] = i;
    int column = 0;
    do {
      used[static_cast<std::size_t>(column)] = 1;
      const int row = rowOf[static_cast<std::size_t>(column)];
      double delta = kInfinity;
      int next = 0;
      for (int j = 1; j <= n; ++j) {
        const std::size_t J = static_cast<std::size_t>(j);
        if (used[J]) continue;
        const double r = reduced(row, j);
        if (r < slack[J]) {
          slack[J] = r;
          way[J] = column;
        }
        if (slack[J] < delta) {
          delta = slack[J];
          next = j;
        }
      }
      for (int j = 0; j <= n; ++j) {
        const std::size_t J = static_cast<std::size_t>(j);
        if (used[J]) {
          u[static_cast<std::size_t>(rowOf[J])] += delta;
          v[J] -= delta;
        } else {
          slack[J] -= delta;
        }
      }
      column = next;
    } while (rowOf[static_cast<std::size_t>(column)] != 0);
    return column;
  }

  void augment(int column) {
    while (column != 0) {
      const int previous = way[static_cast<std::size_t>(column)];
      rowOf[static_cast<std::size_t>(column)] = rowOf[static_cast<std::size_t>(previous)];
      column = previous;
    }
  }
};

}  // namespace

std::vector<int> leastCostAssignment(const std::vector<double>& cost, int n) {
  checkCosts(cost, n);
  Hungarian hungarian(cost, n);
  for (int i = 1; i <= n; ++i) hungarian.augment(hungarian.findFreeColumn(i));
  std::vector<int> columnOf(static_cast<std::size_t>(n), 0);
  for (int j = 1; j <= n; ++j)
    columnOf[static_cast<std::size_t>(hungarian.rowOf[static_cast<std::size_t>(j)] - 1)] = j - 1;
  return columnOf;
}

}  // namespace velmora::diagnostics
