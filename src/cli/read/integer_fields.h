// The numeric lines of the UCI and token-list formats: a fixed number of
// whitespace-separated decimal integers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_error.h"

namespace velmora::cli {

// The integers of a line that must hold exactly count of them; layout
// names the expected fields for the error message, e.g. "doc word count".
std::vector<long long> parseIntegers(std::string_view line, std::size_t count,
                                     const std::string& layout,
                                     const SourceLocation& where);

}  // namespace velmora::cli
