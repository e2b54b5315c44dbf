#include "report/document_list.h"

#include <algorithm>

namespace velmora::report {

std::vector<TopicProportion> largestTopicsOf(const std::vector<double>& thetaMean,
                                             std::size_t ND, std::size_t NT, std::size_t d,
                                             std::size_t count) {
  std::vector<TopicProportion> topics;
  for (std::size_t t = 0; t < NT; ++t)
    if (thetaMean[t * ND + d] > 0.0)
      topics.push_back({static_cast<int>(t), thetaMean[t * ND + d]});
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
