// What a user can do where many chains disagree, a split R-hat of 1.1 or
// more: where every chain's log-likelihood still rose through the burn-in's
// last half, a longer burn-in; where they levelled off apart, the chains
// found different topics, and a longer burn-in may bring them together,
// or the best of them can be kept, each in its own folder. Nothing where
// the R-hat is below 1.1 (or no number).
#pragma once

#include <string>
#include <vector>

#include "cli/chains/convergence.h"

namespace velmora::cli {

// lastHalves are the chains' traces over the R-hat's iterations, chain 1
// first; burnin is the run's.
std::string convergenceAdvice(const Convergence& convergence,
                              const std::vector<std::vector<double>>& lastHalves, int burnin);

}  // namespace velmora::cli
