// The report's reader of a fit's posterior means (report/mean_reader.h),
// from its samples as the fit keeps them (cli/write/topic_samples.h): PHI's
// mean a topic at a time and THETA's a document at a time, neither made
// whole, each entry the bits the whole mean gives it.
#pragma once

#include <cstddef>
#include <vector>

#include "cli/write/topic_samples.h"
#include "report/mean_reader.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

class FitReportMeans : public report::MeanReader {
 public:
  // results must outlive the reader.
  FitReportMeans(const FitResults& results, std::size_t NW, std::size_t ND);

  void nextTopic(std::vector<double>& column) override;
  // A proportion that is no number (0/0, as doc-topics.csv's NA, where a
  // document has none) is read as 0.
  void document(std::size_t d, std::vector<double>& row) override;

 private:
  TopicSamples words_;
  TopicSamples docs_;
  TopicSamples::MeanColumns columns_;
  TopicSamples::MeanRows rows_;
};

}  // namespace velmora::cli
