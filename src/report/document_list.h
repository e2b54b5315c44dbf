// The documents the report's browser lists, and each one's largest topics.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::report {

struct TopicProportion {
  int topic;
  double proportion;
};

// Document d's count largest topic proportions (equal ones by topic
// number), from the ND-by-NT column-major thetaMean; proportions of 0 are
// left out.
std::vector<TopicProportion> largestTopicsOf(const std::vector<double>& thetaMean,
                                             std::size_t ND, std::size_t NT, std::size_t d,
                                             std::size_t count);

// The same from the document's row of NT proportions.
std::vector<TopicProportion> largestTopicsOfRow(const std::vector<double>& row,
                                                std::size_t count);

}  // namespace velmora::report
