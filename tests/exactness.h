// Comparisons of doubles that the build reproduces to the bit.
//
// Where doubles are evaluated in SSE2 registers (FLT_EVAL_METHOD == 0, the
// 64-bit build) every operation rounds to double, the results are fixed to
// the bit, and these comparisons are exact: `actual == expected`, as
// EXPECT_EQ compares doubles.
//
// In the 32-bit build doubles are evaluated in the x87 unit's 80-bit
// registers (FLT_EVAL_METHOD == 2) and rounded to double only where the
// compiler stores them, which differs between the core, the test's own
// expression and the two optimisation levels. So a result may differ from
// the double-precision one in its last bits, and there the comparisons
// allow a bounded distance in units in the last place (ulps, counted as
// the number of doubles between the two values) and nothing else: a NaN
// must meet a NaN, an infinity the same infinity, a zero a zero.
//
// EXPECT_SAME_DOUBLE allows kX87StepUlps, the bound for one step of the
// sampler or one special-function value. EXPECT_SAME_DOUBLE_WITHIN names
// its own bound, for values that gather many roundings (long sums, the
// results of a whole run), with the reason at the call.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmora {

#if FLT_EVAL_METHOD == 2
inline constexpr bool kX87Evaluation = true;
#else
inline constexpr bool kX87Evaluation = false;
#endif

// One step's values differ by at most this many ulps under x87 (measured
// with g++ 12: at most 1).
inline constexpr std::int64_t kX87StepUlps = 4;

// The number of doubles from a to b: 0 for equal values (0.0 and -0.0
// included), 1 for neighbours. Both must be finite.
inline std::int64_t ulpDistance(double a, double b) {
  auto ordered = [](double v) {
    std::int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Negative doubles count down from zero, so the order is the number line's.
    return bits < 0 ? std::int64_t{INT64_MIN} - bits : bits;
  };
  const std::int64_t x = ordered(a), y = ordered(b);
  return x > y ? x - y : y - x;
}

// Exact under SSE2; within x87Ulps under x87, where a NaN, an infinity
// and a zero must still be met exactly.
inline bool sameDouble(double actual, double expected, std::int64_t x87Ulps) {
  if (actual == expected) return true;
  if (!kX87Evaluation) return false;
  if (std::isnan(actual) && std::isnan(expected)) return true;
  if (!std::isfinite(actual) || !std::isfinite(expected)) return false;
  if (actual == 0.0 || expected == 0.0) return false;
  return ulpDistance(actual, expected) <= x87Ulps;
}

inline ::testing::AssertionResult sameDoubleWithin(
    const char* actualText, const char* expectedText, const char*,
    double actual, double expected, std::int64_t x87Ulps) {
  if (sameDouble(actual, expected, x87Ulps)) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << actualText << " is " << ::testing::PrintToString(actual)
          << ", expected " << expectedText << " = "
          << ::testing::PrintToString(expected);
  if (std::isfinite(actual) && std::isfinite(expected))
    failure << " (" << ulpDistance(actual, expected) << " ulps apart)";
  if (kX87Evaluation) failure << "; x87 evaluation allows " << x87Ulps << " ulps";
  return failure;
}

inline ::testing::AssertionResult sameDoubleStep(const char* actualText,
                                                 const char* expectedText,
                                                 double actual, double expected) {
  return sameDoubleWithin(actualText, expectedText, "", actual, expected,
                          kX87StepUlps);
}

// Element by element, with the bound of one step.
inline ::testing::AssertionResult sameDoublesStep(
    const char* actualText, const char* expectedText,
    const std::vector<double>& actual, const std::vector<double>& expected) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure()
           << actualText << " has " << actual.size() << " values, expected "
           << expectedText << " has " << expected.size();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const std::string at = std::string(actualText) + "[" + std::to_string(i) + "]";
    auto result = sameDoubleStep(at.c_str(), expectedText, actual[i], expected[i]);
    if (!result) return result;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace velmora

#define EXPECT_SAME_DOUBLE(actual, expected) \
  EXPECT_PRED_FORMAT2(::velmora::sameDoubleStep, actual, expected)
#define ASSERT_SAME_DOUBLE(actual, expected) \
  ASSERT_PRED_FORMAT2(::velmora::sameDoubleStep, actual, expected)
#define EXPECT_SAME_DOUBLES(actual, expected) \
  EXPECT_PRED_FORMAT2(::velmora::sameDoublesStep, actual, expected)
#define EXPECT_SAME_DOUBLE_WITHIN(actual, expected, x87Ulps) \
  EXPECT_PRED_FORMAT3(::velmora::sameDoubleWithin, actual, expected, x87Ulps)
