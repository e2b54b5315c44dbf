#include "report/sparse_topics.h"

#include <algorithm>
#include <cmath>

namespace velmora::report {

double logOrZero(double p) { return p > 0.0 ? std::log(p) : 0.0; }

SparseTopic sparseTopicOf(const double* column, std::size_t NW) {
  SparseTopic topic;
  topic.floor = *std::min_element(column, column + NW);
  topic.logFloor = logOrZero(topic.floor);
  for (std::size_t w = 0; w < NW; ++w) {
    if (column[w] == topic.floor) {
      ++topic.floorWords;
      continue;
    }
    topic.word.push_back(static_cast<int>(w));
    topic.probability.push_back(column[w]);
    topic.logProbability.push_back(std::log(column[w]));
  }
  return topic;
}

double probabilityIn(const SparseTopic& topic, int w) {
  const auto above = std::lower_bound(topic.word.begin(), topic.word.end(), w);
  if (above == topic.word.end() || *above != w) return topic.floor;
  return topic.probability[static_cast<std::size_t>(above - topic.word.begin())];
}

std::vector<SparseTopic> sparseTopics(const std::vector<double>& phiMean, std::size_t NW,
                                      std::size_t NT) {
  std::vector<SparseTopic> topics;
  topics.reserve(NT);
  for (std::size_t t = 0; t < NT; ++t) topics.push_back(sparseTopicOf(phiMean.data() + t * NW, NW));
  return topics;
}

}  // namespace velmora::report
