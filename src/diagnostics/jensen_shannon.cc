#include "diagnostics/jensen_shannon.h"

#include <algorithm>
#include <cmath>

namespace velmora::diagnostics {
namespace {

// x log2(x / m), which is 0 where x is 0.
double term(double x, double m) { return x > 0.0 ? x * std::log2(x / m) : 0.0; }

}  // namespace

double jensenShannonDistance(const double* p, const double* q, std::size_t n) {
  double divergence = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double m = 0.5 * (p[i] + q[i]);
    divergence += 0.5 * term(p[i], m) + 0.5 * term(q[i], m);
  }
  // Rounding may leave the divergence a hair outside [0, 1].
  return std::sqrt(std::clamp(divergence, 0.0, 1.0));
}

}  // namespace velmora::diagnostics
