// The Jensen-Shannon distance between two distributions over the same
// outcomes: the square root of their Jensen-Shannon divergence in bits,
// a metric from 0 (the same distribution) to 1 (disjoint supports).
#pragma once

#include <cstddef>

namespace velmora::diagnostics {

// p and q hold n probabilities each (non-negative, each summing to 1; an
// outcome of probability 0 in both adds nothing).
double jensenShannonDistance(const double* p, const double* q, std::size_t n);

}  // namespace velmora::diagnostics
