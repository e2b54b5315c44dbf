// `velmora infer MODEL_DIR CORPUS -o OUT` and `velmora evaluate MODEL_DIR
// CORPUS`: a fitted model's directory and new documents in; topics,
// held-out log-likelihood and class predictions out (infer: a directory
// written whole, as `velmora fit` writes its own; evaluate: a few lines on
// standard output).
#pragma once

#include "cli/use/use_options.h"

namespace velmora::cli {

// Throws CliError (bad input, a failure to write) and
// inference::InferenceError (options the inference cannot take).
void runUse(const UseOptions& options);

}  // namespace velmora::cli
