// The report's part of the command line: `velmora report MODEL_DIR` and
// fit's --no-report.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/fit_options.h"
#include "cli/report/report_entry.h"

namespace velmora::cli {

// Adds the subcommand `report`, which fills options.
CLI::App* addReportCommand(CLI::App& app, ReportOptions& options);

// Adds fit's --no-report, which clears options.writeReport.
void addNoReportOption(CLI::App& fit, FitOptions& options);

}  // namespace velmora::cli
