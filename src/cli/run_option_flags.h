// The table of run options (sampler/api/run_option_table.h) on the
// command line of `velmora fit`: each option's flag, help line, check and
// default from its entry, and the values given checked together and
// resolved by the core, with the tool's defaults.
#pragma once

#include <CLI/CLI.hpp>

#include <array>
#include <string>

#include "cli/fit_options.h"
#include "sampler/api/run_option_table.h"

namespace velmora::cli {

// Where CLI11 puts the table's options as they are parsed: each as a
// number (a choice as its position).
using RunOptionSlots = std::array<double, kRunOptionCount>;

// The help line of an entry, wrapped to the help's column: its line, what
// it takes and the rule of its default (CLI11 shows the default itself).
std::string runOptionHelp(const RunOptionEntry& entry);

// Adds the table's option to fit, in the group, with the given name for
// its value in the help (N, K, ...).
void addRunOption(CLI::App& fit, RunOption option, RunOptionSlots& slots,
                  const std::string& group, const std::string& typeName);

// The values given, checked together (CLI::ValidationError with the
// first error) and resolved into options.
void applyRunOptions(const CLI::App& fit, const RunOptionSlots& slots, FitOptions& options);

}  // namespace velmora::cli
