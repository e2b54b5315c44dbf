#include "report/document_list.h"

#include <algorithm>

namespace velmora::report {

std::vector<TopicProportion> largestTopicsOf(const std::vector<double>& thetaMean,
                                             std::size_t ND, std::size_t NT, std::size_t d,
                                             std::size_t count) {
  std::vector<double> row(NT);
  for (std::size_t t = 0; t < NT; ++t) row[t] = thetaMean[t * ND + d];
  return largestTopicsOfRow(row, count);
}

std::vector<TopicProportion> largestTopicsOfRow(const std::vector<double>& row,
                                                std::size_t count) {
  std::vector<TopicProportion> topics;
  for (std::size_t t = 0; t < row.size(); ++t)
    if (row[t] > 0.0) topics.push_back({static_cast<int>(t), row[t]});
  const auto larger = [](const TopicProportion& a, const TopicProportion& b) {
    return a.proportion != b.proportion ? a.proportion > b.proportion : a.topic < b.topic;
  };
  const std::size_t kept = std::min(count, topics.size());
  std::partial_sort(topics.begin(), topics.begin() + static_cast<std::ptrdiff_t>(kept),
                    topics.end(), larger);
  topics.resize(kept);
  return topics;
}

}  // namespace velmora::report
