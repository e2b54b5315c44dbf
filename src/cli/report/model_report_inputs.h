// The report's inputs (report/report_inputs.h) from what the tool holds: a
// finished fit in memory, or a model directory read back; and the run's
// record from summary.json.
#pragma once

#include <string>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "modelfile/stored_model.h"
#include "report/report_inputs.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

// The corpus's counts and the burn-in's traces of a fit; not its posterior
// means, which the report reads from the fit a part at a time
// (cli/report/fit_report_means.h).
report::ReportInputs fitReportInputs(const FitResults& results, const LabelledCorpus& corpus,
                                     const ModelSetup& setup);

// The same from model.mat, read for the report (modelfile::ModelUse::report:
// every variable present, samples of PHI and THETA among them).
report::ReportInputs storedReportInputs(const modelfile::StoredModel& model);

// Sets the run's record to summary.json's text, and each topic's coherence
// where the summary gives it for every topic: "coherence" with "umass" and
// "npmi" lists of NT scores, as `velmora fit` writes them. A summary that
// is not a JSON object is refused with a CliError naming path.
void addRunRecord(report::ReportInputs& inputs, const std::string& summaryText,
                  const std::string& path);

}  // namespace velmora::cli
