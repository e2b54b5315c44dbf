// The opening lines of the human report: the corpus's sizes, its classes,
// the blocks and the run's schedule (when alpha and beta are re-estimated).
#pragma once

#include "cli/fit_options.h"
#include "cli/progress/human_report.h"
#include "cli/setup/model_setup.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

void describeRun(HumanReport& report, const FitOptions& options, const Corpus& input,
                 const ModelSetup& setup);

}  // namespace velmora::cli
