#include "diagnostics/rhat.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace velmora::diagnostics {
namespace {

struct Moments {
  double mean;
  double variance;  // with the divisor count - 1
};

Moments momentsOf(const double* first, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) sum += first[i];
  const double mean = sum / static_cast<double>(count);
  double squares = 0.0;
  for (std::size_t i = 0; i < count; ++i) squares += (first[i] - mean) * (first[i] - mean);
  return {mean, squares / static_cast<double>(count - 1)};
}

void checkLengths(const std::vector<std::vector<double>>& chains) {
  if (chains.empty()) throw std::invalid_argument("split R-hat needs at least one chain");
  for (const std::vector<double>& chain : chains) {
    if (chain.size() != chains.front().size())
      throw std::invalid_argument("split R-hat needs chains of equal length");
    if (chain.size() < 4)
      throw std::invalid_argument("split R-hat needs chains of at least 4 entries");
  }
}

}  // namespace

std::vector<double> lastHalf(const std::vector<double>& trace) {
  return std::vector<double>(trace.begin() + static_cast<std::ptrdiff_t>(trace.size() / 2),
                             trace.end());
}

double splitRhat(const std::vector<std::vector<double>>& chains) {
  checkLengths(chains);
  const std::size_t n = chains.front().size();
  const std::size_t L = n / 2;
  std::vector<Moments> sequences;
  for (const std::vector<double>& chain : chains) {
    sequences.push_back(momentsOf(chain.data(), L));
    sequences.push_back(momentsOf(chain.data() + (n - L), L));
  }
  const std::size_t m = sequences.size();
  double W = 0.0;
  double grandSum = 0.0;
  for (const Moments& s : sequences) {
    W += s.variance;
    grandSum += s.mean;
  }
  W /= static_cast<double>(m);
  const double grandMean = grandSum / static_cast<double>(m);
  double spread = 0.0;
  for (const Moments& s : sequences) spread += (s.mean - grandMean) * (s.mean - grandMean);
  const double length = static_cast<double>(L);
  const double B = length * spread / static_cast<double>(m - 1);
  if (W == 0.0) return B == 0.0 ? 1.0 : std::numeric_limits<double>::infinity();
  return std::sqrt(((length - 1.0) / length * W + B / length) / W);
}

}  // namespace velmora::diagnostics
