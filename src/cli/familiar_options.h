// The names other topic-model tools give two of the fit's options, taken
// where they mean one thing here:
//   --num-topics K      plain LDA: a shared block of K topics and no class
//                       blocks, so --shared-topics K --class-topics 0; it
//                       cannot go with either of those.
//   --num-iterations T  the run's iterations in all, N + NS*LAG: the
//                       burn-in is T - NS*LAG for the samples and lag
//                       given (or their defaults); it cannot go with
//                       --burnin, and T must leave a burn-in of 0 or more.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/fit_options.h"

namespace velmora::cli {

struct FamiliarOptions {
  int numTopics = 0;
  int numIterations = 0;
};

void addFamiliarOptions(CLI::App& fit, FamiliarOptions& familiar);

// Sets the options the familiar names stand for, once the command line is
// parsed; classTopics is --class-topics' text, not yet parsed.
void applyFamiliarOptions(const CLI::App& fit, const FamiliarOptions& familiar,
                          FitOptions& options, std::string& classTopics);

}  // namespace velmora::cli
