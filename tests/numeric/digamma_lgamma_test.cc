#include "numeric/digamma_lgamma.h"

#include <gtest/gtest.h>

#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "exactness.h"

namespace velmora {
namespace {

using Precise = boost::multiprecision::cpp_bin_float_50;

constexpr double kPole = 1e308;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The listed approximate values carry twelve decimals.
constexpr double kListed = 6e-13;

double trueLgamma(double x) {
  return static_cast<double>(boost::math::lgamma(Precise(x)));
}
double truePsi(double x) {
  return static_cast<double>(boost::math::digamma(Precise(x)));
}

TEST(Psi, PolesGiveTheSentinel) {
  for (double x : {0.0, -0.0, -1.0, -2.0, -2147483648.0}) EXPECT_EQ(psi(x), kPole) << x;
}

TEST(Psi, WholeAndHalfWholeSumsAreExact) {
  EXPECT_SAME_DOUBLE(psi(1.0), -0.5772156649015329);
  EXPECT_SAME_DOUBLE(psi(2.0), 0.42278433509846713);
  EXPECT_SAME_DOUBLE(psi(0.5), -1.963510026021424);
}

TEST(Psi, ListedValues) {
  struct Case { double x, value; };
  const Case cases[] = {
      {3.0, 0.922784335098},   {10.0, 2.251752589067},  {1.5, 0.036489973979},
      {2.5, 0.703156640645},   {0.3, -3.502524222200},  {9.7, 2.219694753519},
      {10.3, 2.282815446439},  {-0.5, 0.036489979617},  {-1.5, 0.703156657562},
      {-0.3, 2.113309782196},
  };
  for (const Case& c : cases) EXPECT_NEAR(psi(c.x), c.value, kListed) << c.x;
}

TEST(Psi, NaNAndLargeArguments) {
  EXPECT_TRUE(std::isnan(psi(kNaN)));
  // 2^31 is beyond the whole-number test and takes the series.
  EXPECT_NEAR(psi(2147483648.0), truePsi(2147483648.0), 1e-15 * 21.5);
  EXPECT_EQ(psi(std::numeric_limits<double>::infinity()),
            std::numeric_limits<double>::infinity());
}

// The sums 1/k run in increasing k: the reverse order differs in the last
// bits for some arguments, which the defined order pins. Under x87 either
// sum may be carried in the 80-bit registers or rounded to double at each
// of its n - 1 additions, each rounding off by at most half an ulp of the
// partial sum, itself at most twice an ulp of the result: n ulps in all.
TEST(Psi, WholeCaseSumsInIncreasingOrder) {
  for (int n : {50, 1000, 4097}) {
    double forward = 0.0;
    for (int k = 1; k < n; ++k) forward = forward + 1.0 / k;
    EXPECT_SAME_DOUBLE_WITHIN(psi(n), forward - 0.5772156649015329, n) << n;
  }
}

TEST(Lgamma, NonPositiveArgumentsGiveTheSentinel) {
  for (double x : {0.0, -0.0, -3.5, -1.0, -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(lgamma(x), kPole) << x;
}

TEST(Lgamma, OneAndTwoAreExactlyZero) {
  EXPECT_EQ(lgamma(1.0), 0.0);
  EXPECT_EQ(lgamma(2.0), 0.0);
  const double justAboveOne = 1.0 + std::ldexp(1.0, -52);
  EXPECT_NE(lgamma(justAboveOne), 0.0);
  EXPECT_NEAR(lgamma(justAboveOne), -5.713e-10, 1e-12);
}

TEST(Lgamma, ListedValues) {
  EXPECT_NEAR(lgamma(7.0), 6.579251211439, kListed);
  EXPECT_NEAR(lgamma(3.0), 0.693147179989, kListed);
  EXPECT_NEAR(lgamma(0.5), 0.572364942353, kListed);
  EXPECT_NEAR(lgamma(7.5), trueLgamma(7.5) - 5.713e-10, 1e-12);
}

TEST(Lgamma, TinyArgumentsGiveInfinityAndNaNPassesThrough) {
  for (double x : {std::ldexp(1.0, -51), std::ldexp(1.0, -60), 4.9e-324})
    EXPECT_EQ(lgamma(x), std::numeric_limits<double>::infinity()) << x;
  EXPECT_TRUE(std::isfinite(lgamma(std::ldexp(1.0, -50))));
  EXPECT_TRUE(std::isnan(lgamma(kNaN)));
}

TEST(Lgamma, TheSeriesConstantIsTheDocumentedDouble) {
  // 0.5 * log(6.2831853) = 0.9189385326333395, so lgamma(7.5), which takes
  // no shift, is the series with that constant.
  const double x0 = 7.5;
  const double x2 = 1.0 / (x0 * x0);
  const double a[10] = {0.08333333333333333,    -0.002777777777777778,
                        0.0007936507936507937,  -0.0005952380952380952,
                        0.0008417508417508418,  -0.001917526917526918,
                        0.00641025641025641,    -0.02955065359477124,
                        0.1796443723688307,     -1.3924322169059};
  double g = a[9];
  for (int k = 8; k >= 0; --k) g = g * x2 + a[k];
  const double direct =
      ((g / x0 + 0.9189385326333395) + (x0 - 0.5) * std::log(x0)) - x0;
  EXPECT_SAME_DOUBLE(lgamma(x0), direct);
}

// Arguments from tiny to large: near whole and half-whole numbers, on
// them, negative non-integers.
std::vector<double> crossCheckArguments() {
  std::vector<double> xs;
  for (int i = 1; i <= 60; ++i) xs.push_back(i * 0.173);
  for (int n = 1; n <= 40; ++n) {
    xs.push_back(n);
    xs.push_back(n + 0.5);
    xs.push_back(n + 1e-9);
    xs.push_back(n - 1e-7);
  }
  for (double big : {12.25, 99.9, 1234.5678, 1e5 + 0.3, 3.7e7, 1e9 + 0.25})
    xs.push_back(big);
  for (double small : {1e-3, 2.5e-3, 0.01, 0.0999, 0.3, 0.77}) xs.push_back(small);
  return xs;
}

// Our lgamma lies 5.713e-10 below the true value, because of the cut 2*pi
// (0.5*log(6.2831853) - 0.5*log(2*pi) = -5.7133e-10), up to rounding of
// the terms and, for shifted arguments, the rounding of the sum x + n,
// which moves every later log by about its error over x: measured within
// 2e-14 absolute plus 8 units in the last place of the result, plus that
// shift error, over this table. 1 and 2 are exact zeros by rule.
TEST(Lgamma, LiesTheDocumentedOffsetBelowTheTrueValue) {
  const double offset = 0.5 * std::log(6.2831853) - 0.5 * std::log(2.0 * M_PI);
  EXPECT_NEAR(offset, -5.713e-10, 1e-13);
  for (double x : crossCheckArguments()) {
    if (x == 1.0 || x == 2.0) continue;
    const double truth = trueLgamma(x);
    const double ulp = std::nextafter(std::fabs(truth), INFINITY) - std::fabs(truth);
    double shiftError = 0.0;
    if (x <= 7.0) {
      const int n = static_cast<int>(7.0 - x);
      const double shifted = x + n;
      shiftError = 8 * static_cast<double>(abs(Precise(shifted) - Precise(x) - n)) / x;
    }
    EXPECT_NEAR(lgamma(x) - truth, offset, 2e-14 + 8 * ulp + shiftError) << x;
  }
}

// The documented reflection with the cut pi, evaluated in 50 digits: the
// truth at |x| minus pi' cot(pi' x) minus 1/x, with pi' = 3.14159265 and
// the angle rounded to a double as psi itself forms it.
double cutPiReflection(double x, double* magnitude) {
  const Precise piCut("3.14159265");
  // The defined form takes the product pi' x as a double.
  const Precise angle(3.14159265 * x);
  const Precise atAbs = boost::math::digamma(Precise(-x));
  const Precise cotTerm = piCut * cos(angle) / sin(angle);
  const Precise inverse = 1 / Precise(x);
  *magnitude = static_cast<double>(abs(atAbs) + abs(cotTerm) + abs(inverse));
  return static_cast<double>(atAbs - cotTerm - inverse);
}

// For positive arguments psi differs from the true digamma by rounding
// only (the short c1 changes the series by below 4e-17 after the shift
// to 10). The whole and half-whole sums of n terms gather rounding like a
// random walk; measured within (4 + sqrt(n)) units of 2^-52 times
// max(1, |psi|) over the table. Negative arguments add the cut pi of the reflection, which shows
// far above rounding near the poles (about 5.6e-9 at -0.5), so there the
// reference is the reflection with the same cut pi.
TEST(Psi, AgreesWithTheTrueDigamma) {
  const double eps = std::numeric_limits<double>::epsilon();
  for (double x : crossCheckArguments()) {
    const double truth = truePsi(x);
    const bool summed = std::floor(2 * x) == 2 * x;
    const double terms = summed ? x : 0.0;
    EXPECT_NEAR(psi(x), truth,
                (4 + std::sqrt(terms)) * eps * std::max(1.0, std::fabs(truth)))
        << x;
  }
  for (double x : crossCheckArguments()) {
    const double negative = -x;
    if (std::floor(negative) == negative) continue;
    double magnitude = 0.0;
    const double reference = cutPiReflection(negative, &magnitude);
    EXPECT_NEAR(psi(negative), reference, 8 * eps * std::max(1.0, magnitude)) << negative;
  }
  // The true psi(-0.5) is 2 - gamma - 2 log 2.
  EXPECT_NEAR(psi(-0.5) - 0.0364899739785765, 5.638e-9, 1e-12);
}

}  // namespace
}  // namespace velmora
