// The most probable words of each topic under the posterior-mean PHI.
#pragma once

#include <vector>

namespace velmora::cli {

struct WordProbability {
  int word;
  double probability;
};

// For every topic, its words by falling mean probability (equal ones by
// word number), at most count of them. The samples are NW-by-NT,
// column-major (word w, topic t at t*NW + w); each topic's mean column is
// formed on its own, so the whole mean is never held.
std::vector<std::vector<WordProbability>> topWordsOfTopics(
    const std::vector<std::vector<double>>& phiSamples, int NW, int NT, int count);

}  // namespace velmora::cli
