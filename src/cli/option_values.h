// The checks of the numeric options of `velmora fit`, as CLI11 validators.
// Each says in words what the option takes ("--beta must be a positive
// number, not 0", "--shared-topics: \"abc\" is not an integer") and passes
// the value on in one spelling only: integers in decimal (CLI11 would read
// "010" as octal and "0x10" as hexadecimal), numbers as the nearest double
// to what was written.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace velmora::cli {

// An integer from smallest to largest.
CLI::Validator integerOption(const std::string& option, long long smallest, long long largest);

// A prior (--alpha, --beta): a number in the range where the sampler's
// arithmetic is sound (domain.h).
CLI::Validator priorOption(const std::string& option);

// A number from 0 to 1.
CLI::Validator fractionOption(const std::string& option);

// A value that is not empty: a file, a directory or a pattern, which an
// empty value would leave unset without a word.
CLI::Validator nonEmptyOption(const std::string& option);

// One of the names, passed on as its position in the list, the value of
// the enumerator it stands for.
CLI::Validator choiceOption(const std::string& option, const std::vector<std::string>& names);

}  // namespace velmora::cli
