/*
 * Hands the report a fit's posterior means piecewise: each nextTopic call moves one topic column
 * on, while document rows are fetched by index.
 */
#include "cli/report/fit_report_means.h"

#include <cmath>

namespace velmora::cli {

// columns_ and rows_ are built from words_ and docs_, which must therefore stay declared first.
FitReportMeans::FitReportMeans(const FitResults& results, std::size_t NW, std::size_t ND)
    : words_(TopicSamples::wordsOf(results, NW)), docs_(TopicSamples::docsOf(results, ND)),
      columns_(words_.meanColumns()), rows_(docs_.meanRows()) {}

void FitReportMeans::nextTopic(std::vector<double>& column) { columns_.next(column); }

void FitReportMeans::document(std::size_t d, std::vector<double>& row) {
  rows_.row(d, row);
  for (double& proportion : row)
    if (!std::isfinite(proportion)) proportion = 0.0;
}

}  // namespace velmora::cli
