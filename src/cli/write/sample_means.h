// Posterior means: the average of the stored samples of PHI or THETA, in
// the layout of the samples (the tool asks for column-major ones).
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::cli {

// Entries first .. first+length-1 (one topic's column of a column-major
// sample), each the samples summed in sample order and divided by their
// number; at least one sample is required.
std::vector<double> meanOfSamples(const std::vector<std::vector<double>>& samples,
                                  std::size_t first, std::size_t length);

}  // namespace velmora::cli
