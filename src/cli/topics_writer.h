// topics.txt: for every topic, its number (1-based, the column of PHI),
// its block and class, then its 20 most probable words with their
// probabilities averaged over the samples, one word a line.
#pragma once

#include <string>
#include <vector>

#include "cli/labelled_corpus.h"
#include "cli/model_setup.h"

namespace velmora::cli {

constexpr int kWordsPerTopic = 20;

void writeTopicsFile(const std::string& path, const std::vector<double>& meanPhi,
                     const LabelledCorpus& corpus, const ModelSetup& setup);

}  // namespace velmora::cli
