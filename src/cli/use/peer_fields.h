// The fields of the peers' exports (peer_model.h): a line split at one
// separator, and its numbers, each checked where it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/input_error.h"

namespace velmora::cli {

// The fields of line between the separators (an empty field where two
// stand together).
std::vector<std::string_view> splitAt(std::string_view line, char separator);

// text as a finite number (Java's and Python's forms: 0.01, 1.0E-4,
// 1e-05); what names it in the message ("the weight").
double parseFiniteNumber(std::string_view text, const std::string& what,
                         const SourceLocation& where);

// text as a whole number from least to most.
long long parseWholeNumber(std::string_view text, long long least, long long most,
                           const std::string& what, const SourceLocation& where);

}  // namespace velmora::cli
