#include "report/compact_numbers.h"

#include <charconv>
#include <cmath>

namespace velmora::report {

double roundToDigits(double x, int digits) {
  if (!std::isfinite(x)) return x;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific,
                                     digits - 1);
  double rounded = x;
  std::from_chars(text, written.ptr, rounded);
  return rounded;
}

std::vector<double> roundAllToDigits(const std::vector<double>& values, int digits) {
  std::vector<double> rounded;
  rounded.reserve(values.size());
  for (double value : values) rounded.push_back(roundToDigits(value, digits));
  return rounded;
}

std::vector<std::size_t> evenlySpaced(std::size_t size, std::size_t limit) {
  std::vector<std::size_t> indices;
  if (size <= limit) {
    for (std::size_t i = 0; i < size; ++i) indices.push_back(i);
    return indices;
  }
  if (limit == 1) return {0};
  // Index k of limit is round(k (size-1) / (limit-1)), in integers.
  for (std::size_t k = 0; k < limit; ++k)
    indices.push_back((k * (size - 1) + (limit - 1) / 2) / (limit - 1));
  return indices;
}

}  // namespace velmora::report
