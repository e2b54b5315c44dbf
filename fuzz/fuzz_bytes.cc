/*
 * Decodes fuzz bytes into numbers that are mostly small and plausible and now and then extreme. In
 * each decoder a first byte selects the range, and some choices read further bytes, so the order
 * of calls decides what each byte means. The remaining functions work on whole inputs: one cuts
 * text into parts, and two recognise inputs that would cost too much to run.
 */
#include "fuzz_bytes.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::fuzz {
namespace {

constexpr int kEdgeInts[] = {
    -1, -2, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1,
    1 << 30, (1 << 30) + 1, -(1 << 30) - 1, 1 << 29, 46341, 65536,
    715827883, -715827883, 1073741823, -1073741824,
};
constexpr std::size_t kEdgeIntCount = sizeof kEdgeInts / sizeof kEdgeInts[0];

const double kSpecialValues[] = {
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    -0.0, 5e-324, 1e-300, 1e300, DBL_MAX, -DBL_MAX, 0.1, 0.01, 1e-10,
    12345.678, 2147483647.5, -2147483648.0, 3e9, 0.3, -0.7,
};
constexpr std::size_t kSpecialValueCount = sizeof kSpecialValues / sizeof kSpecialValues[0];

const double kSpecialNumbers[] = {
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    -0.0, -0.5, -1.0, 0.999, 2147483647.0, 2147483647.9, 2147483648.0,
    -2147483648.0, -2147483648.9, -2147483649.0, 1073741824.0, 536870912.0,
    4294967297.0, 1e300, 46341.0, 715827883.0, -715827883.0,
};
constexpr std::size_t kSpecialNumberCount = sizeof kSpecialNumbers / sizeof kSpecialNumbers[0];

}  // namespace

int FuzzBytes::count(int small) {
  const std::uint8_t b = byte();
  // Needs small >= 0. With small = 4, byte 13 gives 13 % 5 = 3; bytes 232 to 247 select each edge
  // integer once.
  if (b < 232) return b % (small + 1);
  if (b < 248) return kEdgeInts[(b - 232) % kEdgeIntCount];
  return anyInt();
}

int FuzzBytes::index(int limit) {
  const std::uint8_t b = byte();
  if (b < 240) return limit > 0 ? b % limit : 0;
  // The two nearest misses: -1 just below the range, and limit just past its end.
  if (b < 244) return b == 240 ? -1 : limit;
  return kEdgeInts[(b - 244) % kEdgeIntCount];
}

int FuzzBytes::anyInt() {
  const std::uint8_t b = byte();
  if (b < 128) return kEdgeInts[b % kEdgeIntCount];
  std::uint32_t raw = 0;
  // Takes four more bytes, high byte first; memcpy then keeps the bit pattern, negative values
  // included.
  for (int k = 0; k < 4; ++k) raw = (raw << 8) | byte();
  int value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

double FuzzBytes::value() {
  const std::uint8_t b = byte();
  // Eighths from -4 to 3.875, all exact in binary: byte 36 gives 0.5.
  if (b < 192) return (static_cast<int>(b % 64) - 32) / 8.0;
  return kSpecialValues[(b - 192) % kSpecialValueCount];
}

double FuzzBytes::number(int small) {
  const std::uint8_t b = byte();
  if (b < 192) return static_cast<double>(b % (small + 1));
  // Adds a quarter, a half or three quarters, so the result is never whole: with small = 4, byte
  // 200 gives 0 + 0.75.
  if (b < 224) return (b % (small + 1)) + 0.25 * (1 + b % 3);
  return kSpecialNumbers[(b - 224) % kSpecialNumberCount];
}

std::vector<std::string_view> splitParts(std::string_view input, std::size_t count) {
  std::vector<std::string_view> parts;
  // Stops one part short of count, so the last part keeps any further NULs: "a", NUL, "b", NUL,
  // "c" cut in two gives "a" and the rest. The views point into the caller's text.
  while (parts.size() + 1 < count) {
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos) break;
    parts.push_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  parts.push_back(input);
  // Pads with empty views, so callers can index all count parts even when NULs are lacking.
  parts.resize(count);
  return parts;
}

bool asksForHugeCorpus(std::string_view text, long long largest) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    while (i < text.size() && text[i] == '0') ++i;
    long long number = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (++digits <= 11) number = number * 10 + (text[i] - '0');
    // Leading zeros are not counted as digits, and accumulation stops after 11, so number cannot
    // overflow. With largest = 1000, "0005000" counts as huge, but "3000000000" does not, being
    // above INT_MAX.
    if (digits <= 10 && number > largest && number <= INT_MAX) return true;
  }
  return false;
}

bool mayMakePsiSlow(int N, double beta, const std::vector<std::vector<double>>& classAlpha) {
  // psi is evaluated in the burn-in only.
  if (N <= 0) return false;
  // NaN and infinities do not count as large, nor does 64 itself; -100 does.
  const auto isLarge = [](double v) { return std::isfinite(v) && std::fabs(v) > 64.0; };
  if (isLarge(beta)) return true;
  for (const std::vector<double>& alpha : classAlpha)
    for (double a : alpha)
      if (isLarge(a)) return true;
  return false;
}

}  // namespace velmora::fuzz
