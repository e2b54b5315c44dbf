// `velmora fit`: read the corpus, set up the model from its labels, run
// the sampler and write the output directory.
#pragma once

#include "cli/fit_options.h"

namespace velmora::cli {

// Throws CliError (bad input, a failure to write) and InputError (a model
// outside the sampler's limits).
void runFit(const FitOptions& options);

}  // namespace velmora::cli
