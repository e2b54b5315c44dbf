// held-out.csv of `velmora fit --held-out F`: the documents kept out of
// the fit, in corpus order, so that they can be scored or fitted again
// elsewhere; for each its name, its class, its tokens, its log-likelihood
// under its class (and per token), the class predicted from its words
// alone and the posterior of every class, as predicted-classes.csv of
// `velmora infer` gives them.
#pragma once

#include <string>

#include "cli/setup/model_setup.h"
#include "cli/use/fit_evaluation.h"

namespace velmora::cli {

constexpr char kHeldOutFileName[] = "held-out.csv";

void writeHeldOutFile(const std::string& path, const FitEvaluation& evaluation,
                      const HeldOutDocuments& heldOut, const ModelSetup& setup);

}  // namespace velmora::cli
