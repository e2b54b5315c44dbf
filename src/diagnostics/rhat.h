// The Gelman-Rubin potential scale reduction, split form (Gelman et al.,
// Bayesian Data Analysis, 3rd ed., section 11.4): each chain's trace is cut
// into a first and a last half, and the halves are compared as chains of
// their own, so that a trace still drifting within one chain raises it as
// surely as chains that disagree.
#pragma once

#include <vector>

namespace velmora::diagnostics {

// The last half of a trace: entries n/2 .. n-1 (rounded down, so that an
// odd trace keeps its middle entry).
std::vector<double> lastHalf(const std::vector<double>& trace);

// Split R-hat of chains of equal length n, at least 4 entries each (at
// least one chain). Each chain gives its first floor(n/2) entries and its
// last floor(n/2) as two sequences; over the m sequences of length L,
//   W = the mean of the sequences' sample variances,
//   B = L * the sample variance of their means,
//   R-hat = sqrt(((L - 1)/L * W + B/L) / W).
// Where W is 0 (every sequence constant) it is 1 if the means agree too,
// else infinity. Throws std::invalid_argument on chains of unequal or too
// short length.
double splitRhat(const std::vector<std::vector<double>>& chains);

}  // namespace velmora::diagnostics
