// summary.json: what went in (files, format, options), the sizes, the
// classes with their topics, documents and tokens, the seed, the timings
// and what came out (final alpha vectors, final beta, last log-likelihood);
// for a run of many chains, what they say about convergence.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

#include "cli/chains/convergence.h"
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

// More sections of the summary, added after the others.
using SummarySections = std::function<void(nlohmann::ordered_json&)>;

void writeSummaryFile(const std::string& path, const FitOptions& options,
                      const LabelledCorpus& corpus, const ModelSetup& setup,
                      const FitResults& results, const RunTimings& timings,
                      const Convergence* convergence = nullptr,
                      const SummarySections& addSections = {});

}  // namespace velmora::cli
