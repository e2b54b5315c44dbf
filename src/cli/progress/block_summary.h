// Short summaries of a model's blocks for the report on standard output:
// the blocks' sizes ("shared block of 8, 58 class blocks of 4"), the
// classes' documents, and alpha as one total per block, summed over the
// class blocks as a median and range instead of one number per topic.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// "48 topics: a shared block of 8 and 10 class blocks of 4" (sizes that
// differ are counted: "5 class blocks (3 of 4, 2 of 6)").
std::string describeBlocks(const std::vector<int>& classTopics);

// "59 classes: the shared class (1200 documents) and 58 labelled, of 3 to
// 820 documents (median 40)".
std::string describeClasses(const std::vector<std::string>& classNames,
                            const std::vector<long long>& documentsPerClass);

// Alpha summed over each block: "alpha: shared 0.412, class blocks 0.098
// (0.031-0.250)". Where the classes' shared blocks differ (the per-class
// rule), their totals are summarised the same way.
std::string summarizeAlpha(const double* const* classAlpha, const std::vector<int>& classTopics);

// A number with four significant digits, as the report shows it.
std::string shortNumber(double value);

}  // namespace velmora::cli
