// The report's one JSON document (report/SCHEMA.md), computed from a
// fitted model's plain inputs: the inter-topic map (classical scaling of
// the Jensen-Shannon divergences), each topic's relevance candidates, the
// words' frequencies and saliencies, the class-by-topic means, the traces,
// the documents, the run.
#pragma once

#include <string>

#include "report/report_inputs.h"
#include "report/report_limits.h"

namespace velmora::report {

// Throws ReportInputError (report/input_checks.h) for inputs that cannot
// make a report, before any work.
std::string reportJson(const ReportInputs& inputs, const ReportLimits& limits = {});

}  // namespace velmora::report
