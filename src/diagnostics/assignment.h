// The assignment problem: n rows to n columns, one to one, at the least
// total cost, by the Hungarian method (Kuhn-Munkres): row and column
// potentials and one shortest augmenting path per row, O(n^3).
#pragma once

#include <vector>

namespace velmora::diagnostics {

// cost is n-by-n, row-major (cost[i*n + j]: row i to column j), every entry
// finite. Returns the column of each row in an assignment of least total
// cost. Throws std::invalid_argument on a matrix that is not n-by-n or an
// entry that is not finite.
std::vector<int> leastCostAssignment(const std::vector<double>& cost, int n);

}  // namespace velmora::diagnostics
