// Writing report.html: the report's JSON and page computed from its
// inputs, written to a temporary file beside the target and renamed into
// place, so that the target is never left half written.
#pragma once

#include <string>

#include "report/mean_reader.h"
#include "report/report_inputs.h"

namespace velmora::cli {

// Throws CliError naming path: inputs that cannot make a report, a failure
// to write, or a file already at path that is not a report velmora wrote
// (which is left as it is).
// With means, the posterior means are read from it in place of
// inputs.phiMean and inputs.thetaMean.
void writeReportFile(const std::string& path, const report::ReportInputs& inputs,
                     report::MeanReader* means = nullptr);

}  // namespace velmora::cli
