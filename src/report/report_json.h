// The report's one JSON document (report/SCHEMA.md), computed from a
// fitted model's plain inputs: the inter-topic map (classical scaling of
// the Jensen-Shannon divergences), each topic's relevance candidates, the
// words' frequencies and saliencies, the class-by-topic means, the traces,
// the documents, the run.
#pragma once

#include <string>

#include "report/mean_reader.h"
#include "report/report_inputs.h"
#include "report/report_limits.h"

namespace velmora::report {

// Throws ReportInputError (report/input_checks.h) for inputs that cannot
// make a report, before any work. The divergences between the topics are
// computed on `threads` threads; 0 for one per processor, at most 8. The
// document does not depend on it.
std::string reportJson(const ReportInputs& inputs, const ReportLimits& limits = {},
                       int threads = 0);

// The same with the posterior means read from means, a part at a time, in
// place of inputs.phiMean and inputs.thetaMean (which are not read): each
// topic's column and each document's row is checked as it is read. The
// document is the one the whole means give.
std::string reportJson(const ReportInputs& inputs, MeanReader& means,
                       const ReportLimits& limits = {}, int threads = 0);

}  // namespace velmora::report
