// The closing overview of `velmora fit --print-topics K`: the K most
// probable words of every topic, one topic a line, grouped by class.
#pragma once

#include <cstdio>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/write/top_words.h"

namespace velmora::cli {

void printTopicsByClass(std::FILE* output, const std::vector<std::vector<WordProbability>>& topWords,
                        const LabelledCorpus& corpus, const ModelSetup& setup,
                        int wordsPerTopic);

}  // namespace velmora::cli
