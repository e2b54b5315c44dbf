// A hint for an option the command does not have: the options whose names
// end in the given name as a word ("--topics": --shared-topics,
// --class-topics), else those that hold it, else those spelled most nearly
// like it ("--burnn": --burnin).
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace velmora::cli {

// "Did you mean --shared-topics or --class-topics?\n" for the first
// unknown option among the command's arguments left over by the parse, or
// "" where there is none or nothing is close.
std::string suggestOptions(const CLI::App& command);

}  // namespace velmora::cli
