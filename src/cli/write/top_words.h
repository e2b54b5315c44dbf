// The most probable words of each topic under the posterior-mean PHI.
#pragma once

#include <vector>

#include "cli/write/topic_samples.h"

namespace velmora::cli {

struct WordProbability {
  int word;
  double probability;
};

// For every topic, its words by falling mean probability (equal ones by
// word number), at most count of them. Each topic's mean column is
// formed on its own, so the whole mean is never held.
std::vector<std::vector<WordProbability>> topWordsOfTopics(const TopicSamples& phi, int count);

}  // namespace velmora::cli
