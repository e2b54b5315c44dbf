// summary.json: what went in (files, format, options), the sizes, the
// classes with their topics, documents and tokens, the seed, the timings
// and what came out (final alpha vectors, final beta, last log-likelihood).
#pragma once

#include <string>

#include "cli/fit_options.h"
#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

struct RunTimings {
  double readSeconds = 0;
  double fitSeconds = 0;
  double writeSeconds = 0;  // model.mat and the text files before summary.json
};

void writeSummaryFile(const std::string& path, const FitOptions& options,
                      const LabelledCorpus& corpus, const ModelSetup& setup,
                      const FitResults& results, const RunTimings& timings);

}  // namespace velmora::cli
