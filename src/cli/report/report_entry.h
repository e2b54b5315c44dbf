// The tool's report (report.html): written by `velmora fit` into its
// output, and by `velmora report MODEL_DIR` from a model directory. The
// report library is optional at build time (it needs Eigen and Python 3);
// a tool built without it has these entries too, and says so.
#pragma once

#include <string>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

// The report page's name in a model directory.
constexpr const char kReportFileName[] = "report.html";

// False in a tool built without the report library.
bool reportIsBuilt();

// Why there is no report in this build, in words.
const char* reportNotBuiltReason();

// Writes the report of a finished fit to path, titled by the name of the
// output directory, with the run's record from the summary.json at
// summaryPath. Throws CliError.
void writeFitReport(const std::string& path, const std::string& outputDir, const FitResults& results,
                    const LabelledCorpus& corpus, const ModelSetup& setup,
                    const std::string& summaryPath);

struct ReportOptions {
  std::string modelDir;
  bool quiet = false;
};

// `velmora report MODEL_DIR`: reads model.mat and summary.json there and
// writes report.html beside them, through a temporary file renamed into
// place, so that nothing is written when anything fails. Throws CliError.
void runReport(const ReportOptions& options);

}  // namespace velmora::cli
