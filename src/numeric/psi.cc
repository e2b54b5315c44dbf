#include <cmath>

#include "numeric/digamma_lgamma.h"
#include "numeric/psi_cases.h"
#include "numeric/truncate.h"

namespace velmora {
namespace {

constexpr double kShiftBound = 10.0;

// c_k multiplies x^(-2k); c1 is -1/12 cut to thirteen digits, c7 is not.
constexpr double kC1 = -0.08333333333333;
constexpr double kC2 = 0.008333333333333333;
constexpr double kC3 = -0.003968253968253968;
constexpr double kC4 = 0.004166666666666667;
constexpr double kC5 = -0.007575757575757576;
constexpr double kC6 = 0.021092796092796094;
constexpr double kC7 = -0.08333333333333333;
constexpr double kC8 = 0.4432598039215686;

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
  using namespace psi_cases;
  double r;
  RunningSum running;
  switch (caseOf(x)) {
    case Case::kPole:
      return kPoleValue;
    case Case::kWhole:
      extendWholeSum(running, wholeTerms(x));
      r = wholeValue(running.sum);
      break;
    case Case::kHalfWhole:
      extendHalfWholeSum(running, halfWholeTerms(x));
      r = halfWholeValue(running.sum);
      break;
    default:
      r = psiGeneral(std::fabs(x));
  }
  if (x < 0.0) r = reflect(r, x);
  return r;
}

}  // namespace velmora
