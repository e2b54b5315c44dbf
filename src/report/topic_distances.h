// Jensen-Shannon divergences between topics, in nats (0 to log 2), as the
// inter-topic map places them.
#pragma once

#include <cstddef>
#include <vector>

#include "report/sparse_topics.h"

namespace velmora::report {

// JS(P, Q) = 1/2 sum_w p log(p/m) + 1/2 sum_w q log(q/m), m = (p + q)/2,
// summed word by word over the words above either floor, then the words at
// both floors at once. Identical topics give exactly 0.
double jensenShannon(const SparseTopic& p, const SparseTopic& q, std::size_t NW);

// The NT-by-NT symmetric matrix of divergences, row-major, 0 on the
// diagonal. The rows are shared among `threads` threads (at most one per
// 16 rows); each entry is computed alone, so the matrix does not depend on
// their number.
std::vector<double> jensenShannonMatrix(const std::vector<SparseTopic>& topics,
                                        std::size_t NW, int threads = 1);

}  // namespace velmora::report
