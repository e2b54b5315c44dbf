// The command lines of `velmora infer` and `velmora evaluate`.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/use/use_options.h"

namespace velmora::cli {

struct UseCommands {
  CLI::App* infer = nullptr;
  CLI::App* evaluate = nullptr;
};

// Adds both subcommands to app, each filling its own options.
UseCommands addUseCommands(CLI::App& app, UseOptions& infer, UseOptions& evaluate);

// Throws CLI::ValidationError for an option that the corpus format does
// not read, as `velmora fit` refuses them.
void checkUseFormatOptions(const UseOptions& options);

// The options of `velmora fit` about the model's quality: --held-out and
// --coherence-words.
void addFitEvaluationOptions(CLI::App& fit, FitOptions& options);

}  // namespace velmora::cli
