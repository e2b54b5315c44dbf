#include <cmath>

#include "numeric/special_functions.h"

namespace velmora {
namespace {

constexpr double kPole = 1e308;
constexpr double kEulerGamma = 0.5772156649015329;
// Two units in the last place above the double nearest to log 4.
constexpr double kTwoLogTwo = 1.386294361119891;
constexpr double kShiftBound = 10.0;
constexpr double kPiCut = 3.14159265;

// c_k multiplies x^(-2k); c1 is -1/12 cut to thirteen digits, c7 is not.
constexpr double kC1 = -0.08333333333333;
constexpr double kC2 = 0.008333333333333333;
constexpr double kC3 = -0.003968253968253968;
constexpr double kC4 = 0.004166666666666667;
constexpr double kC5 = -0.007575757575757576;
constexpr double kC6 = 0.021092796092796094;
constexpr double kC7 = -0.08333333333333333;
constexpr double kC8 = 0.4432598039215686;

bool isWhole(double v) { return static_cast<double>(truncateToInt(v)) == v; }

// psi(n) for whole n >= 1: the harmonic sum H(n-1) minus Euler's constant.
double psiWhole(int n) {
  double s = 0.0;
  for (int k = 1; k < n; ++k) s = s + 1.0 / k;
  return s - kEulerGamma;
}

// psi(m + 1/2) for whole m >= 0.
double psiHalfWhole(int m) {
  double s = 0.0;
  // 2k - 1 is formed in double: the same value wherever the int form
  // does not overflow, and still the right one where it would.
  for (int k = 1; k <= m; ++k) s = s + 1.0 / (2.0 * k - 1.0);
  return ((s + s) - kEulerGamma) - kTwoLogTwo;
}

// psi(xa) for xa neither whole nor half-whole: shift up to 10 or more,
// then the asymptotic series.
double psiGeneral(double xa) {
  double s = 0.0;
  if (xa < kShiftBound) {
    const int shift = 10 - truncateToInt(xa);
    for (int k = 0; k < shift; ++k) s = s + 1.0 / (xa + k);
    xa = xa + shift;
  }
  const double x2 = 1.0 / (xa * xa);
  double p = kC8 * x2 + kC7;
  p = p * x2 + kC6;
  p = p * x2 + kC5;
  p = p * x2 + kC4;
  p = p * x2 + kC3;
  p = p * x2 + kC2;
  p = p * x2 + kC1;
  p = p * x2;
  return ((std::log(xa) + (-0.5 / xa)) + p) - s;
}

}  // namespace

double psi(double x) {
  if (isWhole(x) && x <= 0.0) return kPole;

  const double xa = std::fabs(x);
  double r;
  if (isWhole(xa)) {
    r = psiWhole(truncateToInt(xa));
  } else if (isWhole(xa + 0.5)) {
    r = psiHalfWhole(truncateToInt(xa - 0.5));
  } else {
    r = psiGeneral(xa);
  }

  if (x < 0.0) {
    const double angle = kPiCut * x;
    r = (r - (kPiCut * std::cos(angle)) / std::sin(angle)) - 1.0 / x;
  }
  return r;
}

}  // namespace velmora
