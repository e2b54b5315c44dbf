#include "cli/sample_means.h"

namespace velmora::cli {

std::vector<double> meanOfSamples(const std::vector<std::vector<double>>& samples) {
  std::vector<double> mean(samples.front().size(), 0.0);
  for (const std::vector<double>& sample : samples)
    for (std::size_t i = 0; i < mean.size(); ++i) mean[i] += sample[i];
  const double count = static_cast<double>(samples.size());
  for (double& entry : mean) entry /= count;
  return mean;
}

}  // namespace velmora::cli
