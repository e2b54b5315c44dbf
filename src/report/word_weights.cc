#include "report/word_weights.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora::report {
namespace {

constexpr double kRounding = 1e-12;

}  // namespace

// With P(t | w) = phi_tw s_t / m_w the divergence is
//   sum_t P(t | w) log(P(t | w) / s_t) = (sum_t s_t phi_tw log phi_tw) / m_w - log m_w;
// both sums start from every topic's floor and add, for each topic, what
// its words above the floor hold beyond it.
WordWeights wordWeights(const std::vector<SparseTopic>& topics,
                        const std::vector<double>& topicShare,
                        const std::vector<std::int64_t>& wordCount) {
  const std::size_t NW = wordCount.size();
  double floorMarginal = 0.0, floorEntropyTerm = 0.0;
  for (std::size_t t = 0; t < topics.size(); ++t) {
    floorMarginal += topicShare[t] * topics[t].floor;
    floorEntropyTerm += topicShare[t] * topics[t].floor * topics[t].logFloor;
  }
  std::vector<double> marginal(NW, floorMarginal), entropyTerm(NW, floorEntropyTerm);
  for (std::size_t t = 0; t < topics.size(); ++t) {
    const SparseTopic& topic = topics[t];
    const double floorTerm = topic.floor * topic.logFloor;
    for (std::size_t i = 0; i < topic.word.size(); ++i) {
      const auto w = static_cast<std::size_t>(topic.word[i]);
      marginal[w] += topicShare[t] * (topic.probability[i] - topic.floor);
      entropyTerm[w] +=
          topicShare[t] * (topic.probability[i] * topic.logProbability[i] - floorTerm);
    }
  }
  const double tokens =
      static_cast<double>(std::accumulate(wordCount.begin(), wordCount.end(), std::int64_t{0}));
  WordWeights weights{marginal, std::vector<double>(NW, 0.0)};
  for (std::size_t w = 0; w < NW; ++w) {
    if (!(marginal[w] > 0.0) || wordCount[w] <= 0) continue;
    // Below kRounding the difference is rounding alone (one topic makes
    // it 0 for every word), and would order the salient words by noise.
    double divergence = entropyTerm[w] / marginal[w] - std::log(marginal[w]);
    if (!(divergence > kRounding)) divergence = 0.0;
    weights.saliency[w] = static_cast<double>(wordCount[w]) / tokens * divergence;
  }
  return weights;
}

}  // namespace velmora::report
