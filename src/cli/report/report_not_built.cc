// The report's entries in a tool built without the report library.
#include "cli/input_error.h"
#include "cli/report/report_entry.h"

namespace velmora::cli {

bool reportIsBuilt() { return false; }

const char* reportNotBuiltReason() {
  return "this velmora was built without the report, which needs Eigen (libeigen3-dev) "
         "and Python 3 at build time";
}

void writeFitReport(const std::string&, const std::string&, const FitResults&,
                    const LabelledCorpus&, const ModelSetup&, const std::string&) {
  throw CliError(reportNotBuiltReason());
}

void runReport(const ReportOptions&) { throw CliError(reportNotBuiltReason()); }

}  // namespace velmora::cli
