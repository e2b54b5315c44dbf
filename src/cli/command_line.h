// The command line of `velmora`, read with CLI11, and its help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/fit_options.h"
#include "cli/use/use_options.h"
#include "cli/report/report_entry.h"

namespace velmora::cli {

// `velmora resume PATH`: the output directory of an interrupted fit, or its
// checkpoint file.
struct ResumeOptions {
  std::string path;
};

struct CommandLine {
  std::optional<FitOptions> fit;  // set when `velmora fit` is to run
  std::optional<UseOptions> use;  // set when `velmora infer` or `evaluate` is to run
  // Its arguments after "fit", which its checkpoints keep.
  std::vector<std::string> fitArguments;
  std::optional<ResumeOptions> resume;  // set when `velmora resume` is to run
  std::optional<ReportOptions> report;  // set when `velmora report` is to run
  int exitStatus = 0;             // otherwise: help, version or a usage error
};

// Parses argv; prints help, the version or a usage error itself.
CommandLine parseCommandLine(int argc, char** argv);

}  // namespace velmora::cli
