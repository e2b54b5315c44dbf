// `velmora fit` run with its errors reported: every error the fit can end
// in, as one line on standard error.
#pragma once

#include <cstdio>

#include "cli/fit_options.h"

namespace velmora::cli {

// Runs the fit; returns 0, or 1 after printing what went wrong to errors,
// after "NAME: ".
int runFitReportingErrors(const FitOptions& options, std::FILE* errors = stderr,
                          const char* name = "velmora");

}  // namespace velmora::cli
