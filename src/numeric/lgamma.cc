#include <cmath>

#include "numeric/digamma_lgamma.h"

namespace velmora {
namespace {

// Stirling's coefficients B(2k)/(2k(2k-1)), k = 1..10, as stored literals:
// several are not the double nearest to the exact fraction.
constexpr double kStirling[10] = {
    0.08333333333333333,    -0.002777777777777778, 0.0007936507936507937,
    -0.0005952380952380952, 0.0008417508417508418, -0.001917526917526918,
    0.00641025641025641,    -0.02955065359477124,  0.1796443723688307,
    -1.3924322169059};

constexpr double kPole = 1e308;
constexpr double kShiftBound = 7.0;
constexpr double kTwoPiCut = 6.2831853;

const double kHalfLogTwoPiCut = 0.5 * std::log(kTwoPiCut);

}  // namespace

double lgamma(double x) {
  if (x <= 0.0) return kPole;
  if (x == 1.0 || x == 2.0) return 0.0;

  double x0 = x;
  int n = 0;
  if (x <= kShiftBound) {
    // 7 - x lies in [0, 7) here, so the truncation is in range.
    n = static_cast<int>(kShiftBound - x);
    x0 = x + n;
  }

  const double x2 = 1.0 / (x0 * x0);
  double g = kStirling[9];
  for (int k = 8; k >= 0; --k) g = g * x2 + kStirling[k];

  double r = ((g / x0 + kHalfLogTwoPiCut) + (x0 - 0.5) * std::log(x0)) - x0;

  // Undo the shift: subtract log(x + n - 1), ..., log(x).
  if (x <= kShiftBound) {
    for (int i = 0; i < n; ++i) {
      x0 -= 1.0;
      r -= std::log(x0);
    }
  }
  return r;
}

}  // namespace velmora
