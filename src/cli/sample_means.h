// Posterior means: the average of the stored samples of PHI or THETA, in
// the layout of the samples (the tool asks for column-major ones).
#pragma once

#include <vector>

namespace velmora::cli {

// Entry by entry, the samples summed in sample order and divided by their
// number; at least one sample is required.
std::vector<double> meanOfSamples(const std::vector<std::vector<double>>& samples);

}  // namespace velmora::cli
