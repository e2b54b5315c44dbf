/*
 * Averages one slice across the samples; every sample must hold at least first + length entries,
 * since the slice is read from each by plain index.
 */
#include "cli/write/sample_means.h"

namespace velmora::cli {

std::vector<double> meanOfSamples(const std::vector<std::vector<double>>& samples,
                                  std::size_t first, std::size_t length) {
  std::vector<double> mean(length, 0.0);
  for (const std::vector<double>& sample : samples)
    for (std::size_t i = 0; i < length; ++i) mean[i] += sample[first + i];
  const double count = static_cast<double>(samples.size());
  for (double& entry : mean) entry /= count;
  return mean;
}

}  // namespace velmora::cli
