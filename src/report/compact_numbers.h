// Numbers as the report stores them: few digits, and long series thinned.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::report {

// x to the given significant digits (the nearest such decimal, read back
// as a double, so that JSON writes it short); non-finite x unchanged.
double roundToDigits(double x, int digits);

std::vector<double> roundAllToDigits(const std::vector<double>& values, int digits);

// At most limit indices of 0 .. size-1, evenly spaced, the first and last
// among them; all of them where size <= limit.
std::vector<std::size_t> evenlySpaced(std::size_t size, std::size_t limit);

}  // namespace velmora::report
