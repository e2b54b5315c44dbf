// The cases of the digamma, shared by psi and by the tables that evaluate
// it at many counts plus one offset: which case an argument takes, the
// running sums of the whole and half-whole cases, the constants that
// finish them, and the reflection of negative arguments. A table that
// extends one running sum from count to count adds the same terms in the
// same order as psi does for each count alone, so it gives the same bits.
#pragma once

#include <cmath>

#include "numeric/digamma_lgamma.h"
#include "numeric/truncate.h"

namespace velmora {
namespace psi_cases {

inline constexpr double kPoleValue = 1e308;
inline constexpr double kEulerGamma = 0.5772156649015329;
// Two units in the last place above the double nearest to log 4.
inline constexpr double kTwoLogTwo = 1.386294361119891;
inline constexpr double kPiCut = 3.14159265;

inline bool isWhole(double v) { return static_cast<double>(truncateToInt(v)) == v; }

enum class Case { kPole, kWhole, kHalfWhole, kGeneral };

inline Case caseOf(double x) {
  if (isWhole(x) && x <= 0.0) return Case::kPole;
  const double xa = std::fabs(x);
  if (isWhole(xa)) return Case::kWhole;
  if (isWhole(xa + 0.5)) return Case::kHalfWhole;
  return Case::kGeneral;
}

// The number of terms of the running sum for |x| in the whole case
// (1/1 + ... + 1/(n-1) for |x| = n) and in the half-whole case
// (1/1 + 1/3 + ... + 1/(2m-1) for |x| = m + 1/2).
inline int wholeTerms(double x) { return truncateToInt(std::fabs(x)) - 1; }
inline int halfWholeTerms(double x) { return truncateToInt(std::fabs(x) - 0.5); }

// A running sum and the number of terms it holds. Extending it to fewer
// terms than it holds starts it again from zero.
struct RunningSum {
  double sum = 0.0;
  int terms = 0;
};

inline void extendWholeSum(RunningSum& r, int terms) {
  if (r.terms > terms) r = RunningSum{};
  while (r.terms < terms) {
    ++r.terms;
    r.sum = r.sum + 1.0 / r.terms;
  }
}

inline void extendHalfWholeSum(RunningSum& r, int terms) {
  if (r.terms > terms) r = RunningSum{};
  // 2k - 1 is formed in double: the same value wherever the int form
  // does not overflow, and still the right one where it would.
  while (r.terms < terms) {
    ++r.terms;
    r.sum = r.sum + 1.0 / (2.0 * r.terms - 1.0);
  }
}

// psi(n) from the sum of its n - 1 terms; psi(m + 1/2) from its m terms.
inline double wholeValue(double sum) { return sum - kEulerGamma; }
inline double halfWholeValue(double sum) { return ((sum + sum) - kEulerGamma) - kTwoLogTwo; }

// psi(x) for x < 0 from r = psi(|x|), with the cut pi.
inline double reflect(double r, double x) {
  const double angle = kPiCut * x;
  return (r - (kPiCut * std::cos(angle)) / std::sin(angle)) - 1.0 / x;
}

}  // namespace psi_cases
}  // namespace velmora
