// The checks a report's inputs must pass before anything is computed.
#pragma once

#include <cstddef>
#include <vector>

#include "report/report_inputs.h"
#include "report/report_limits.h"

namespace velmora::report {

// Throws ReportInputError naming the first field (and entry) that is
// wrong: sizes that disagree, an index out of range, a negative count, no
// tokens at all, a
// probability that is negative or not finite, a topic whose probabilities
// do not sum to 1, a trace whose lengths differ, run text that is not a
// JSON object, limits below 1.
void checkReportInputs(const ReportInputs& inputs, const ReportLimits& limits);

// The same of all but phiMean and thetaMean, for means read a part at a
// time (report/mean_reader.h); each part is checked as it is read, with
// the same messages.
void checkReportInputsBesideMeans(const ReportInputs& inputs, const ReportLimits& limits);
void checkTopicColumn(const std::vector<double>& column, std::size_t NW, std::size_t t);
void checkDocumentRow(const std::vector<double>& row, std::size_t NT, std::size_t d);

}  // namespace velmora::report
