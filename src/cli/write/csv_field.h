// The fields of the tool's CSV files: text as it is, or quoted (with its
// quotes doubled) where it holds a comma, a quote or a line break; numbers
// to six decimals or six significant digits, NA for no number (as R and
// pandas read a missing value).
#pragma once

#include <string>

namespace velmora::cli {

std::string csvField(const std::string& text);
std::string csvFixed6(double value);
std::string csvSignificant6(double value);

}  // namespace velmora::cli
