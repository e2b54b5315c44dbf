#include "numeric/count_tables.h"

#include "numeric/digamma_lgamma.h"
#include "numeric/psi_cases.h"

namespace velmora {
namespace {

using psi_cases::Case;
using psi_cases::RunningSum;

// psi(x) with the running sums of the summing cases carried in from the
// previous call; |x| must not fall between calls that share the sums, or
// a sum starts again.
double psiCarried(double x, RunningSum& whole, RunningSum& halfWhole) {
  double r;
  switch (psi_cases::caseOf(x)) {
    case Case::kWhole:
      psi_cases::extendWholeSum(whole, psi_cases::wholeTerms(x));
      r = psi_cases::wholeValue(whole.sum);
      break;
    case Case::kHalfWhole:
      psi_cases::extendHalfWholeSum(halfWhole, psi_cases::halfWholeTerms(x));
      r = psi_cases::halfWholeValue(halfWhole.sum);
      break;
    default:
      return psi(x);
  }
  return x < 0.0 ? psi_cases::reflect(r, x) : r;
}

}  // namespace

void fillPsiTable(double offset, int size, double* table) {
  // |n + offset| grows with n where n + offset >= 0 (a NaN goes here too)...
  RunningSum whole, halfWhole;
  for (int n = 0; n < size; ++n) {
    const double x = n + offset;
    if (!(x < 0.0)) table[n] = psiCarried(x, whole, halfWhole);
  }
  // ... and falls with n where it is negative.
  whole = halfWhole = RunningSum{};
  for (int n = size - 1; n >= 0; --n) {
    const double x = n + offset;
    if (x < 0.0) table[n] = psiCarried(x, whole, halfWhole);
  }
}

void fillLgammaTable(double offset, int size, double* table) {
  for (int n = 0; n < size; ++n) table[n] = lgamma(n + offset);
}

}  // namespace velmora
