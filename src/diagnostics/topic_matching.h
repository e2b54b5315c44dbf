// How well two fits' topics agree: within each block of topics (the shared
// block, then each class's), every topic of the reference fit is matched
// to one topic of the other fit's same block, one to one, so that the sum
// of the Jensen-Shannon distances of the matched pairs is least.
#pragma once

#include <vector>

namespace velmora::diagnostics {

struct TopicMatching {
  std::vector<int> matchOf;        // for each reference topic, the other fit's topic
  std::vector<double> distance;    // the Jensen-Shannon distance of each pair
  std::vector<double> blockMean;   // the mean distance within each block (NaN: empty)
  double meanDistance = 0.0;       // the mean over every topic
};

// reference and other hold NT topics each, every one a distribution over
// the same words; blockSizes are the blocks' sizes in topic order (summing
// to NT). Throws std::invalid_argument on sizes that disagree.
TopicMatching matchTopics(const std::vector<std::vector<double>>& reference,
                          const std::vector<std::vector<double>>& other,
                          const std::vector<int>& blockSizes);

}  // namespace velmora::diagnostics
