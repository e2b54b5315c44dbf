// A double read from a file, as an integer: the one conversion of a read
// value to an integer type, which a value that is no whole number, or lies
// outside the type's range, does not pass (a cast would be undefined).
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace velmora::modelfile {

template <typename Integer>
std::optional<Integer> wholeNumberAs(double value) {
  static_assert(std::numeric_limits<Integer>::is_integer, "an integer type");
  // Both bounds are powers of two (or 0), so exact as doubles: the lowest
  // value, and one past the highest.
  constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
  constexpr double beyond =
      2.0 * static_cast<double>(std::numeric_limits<Integer>::max() / 2 + 1);
  if (!(value >= lowest && value < beyond) || value != std::floor(value)) return std::nullopt;
  return static_cast<Integer>(value);
}

// A count of entries as an int, or nothing beyond int's range.
inline std::optional<int> countAsInt(std::size_t count) {
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  return static_cast<int>(count);
}

}  // namespace velmora::modelfile
