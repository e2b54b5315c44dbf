// topics.txt: for every topic, its number (1-based, the column of PHI),
// its block and class, then its 20 most probable words with their
// probabilities averaged over the samples, one word a line.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/write/top_words.h"

namespace velmora::cli {

constexpr int kWordsPerTopic = 20;

// topicNotes, where given, holds a note for each topic's heading line (its
// coherence), written after a comma.
void writeTopicsFile(const std::string& path, const std::vector<std::vector<WordProbability>>& topWords,
                     const LabelledCorpus& corpus, const ModelSetup& setup,
                     const std::vector<std::string>& topicNotes = {});

}  // namespace velmora::cli
