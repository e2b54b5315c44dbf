#include "diagnostics/topic_matching.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "diagnostics/assignment.h"
#include "diagnostics/jensen_shannon.h"

namespace velmora::diagnostics {
namespace {

void checkSizes(const std::vector<std::vector<double>>& reference,
                const std::vector<std::vector<double>>& other,
                const std::vector<int>& blockSizes) {
  if (reference.size() != other.size())
    throw std::invalid_argument("the two fits have different numbers of topics");
  std::size_t total = 0;
  for (int size : blockSizes) {
    if (size < 0) throw std::invalid_argument("a block of topics has a negative size");
    total += static_cast<std::size_t>(size);
  }
  if (total != reference.size())
    throw std::invalid_argument("the blocks' sizes do not sum to the number of topics");
  for (std::size_t t = 0; t < reference.size(); ++t)
    if (reference[t].size() != reference.front().size() ||
        other[t].size() != reference.front().size())
      throw std::invalid_argument("the topics are not over the same words");
}

double distanceOf(const std::vector<double>& p, const std::vector<double>& q) {
  return jensenShannonDistance(p.data(), q.data(), p.size());
}

// Matches the block of topics first .. first+size-1 and returns the sum of
// its distances.
double matchBlock(const std::vector<std::vector<double>>& reference,
                  const std::vector<std::vector<double>>& other, int first, int size,
                  TopicMatching& matching) {
  const std::size_t n = static_cast<std::size_t>(size);
  std::vector<double> cost(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      cost[i * n + j] = distanceOf(reference[static_cast<std::size_t>(first) + i],
                                   other[static_cast<std::size_t>(first) + j]);
  const std::vector<int> columnOf = leastCostAssignment(cost, size);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t t = static_cast<std::size_t>(first) + i;
    matching.matchOf[t] = first + columnOf[i];
    matching.distance[t] = cost[i * n + static_cast<std::size_t>(columnOf[i])];
    sum += matching.distance[t];
  }
  return sum;
}

}  // namespace

TopicMatching matchTopics(const std::vector<std::vector<double>>& reference,
                          const std::vector<std::vector<double>>& other,
                          const std::vector<int>& blockSizes) {
  checkSizes(reference, other, blockSizes);
  TopicMatching matching;
  matching.matchOf.assign(reference.size(), 0);
  matching.distance.assign(reference.size(), 0.0);
  double total = 0.0;
  int first = 0;
  for (int size : blockSizes) {
    const double sum = matchBlock(reference, other, first, size, matching);
    matching.blockMean.push_back(size > 0 ? sum / size : std::nan(""));
    total += sum;
    first += size;
  }
  matching.meanDistance =
      reference.empty() ? std::nan("") : total / static_cast<double>(reference.size());
  return matching;
}

}  // namespace velmora::diagnostics
