// The closing overview of `velmora fit --print-topics K`: the K most
// probable words of every topic, one topic a line, grouped by class.
#pragma once

#include <cstdio>
#include <vector>

#include "cli/labelled_corpus.h"
#include "cli/model_setup.h"
#include "cli/top_words.h"

namespace velmora::cli {

void printTopicsByClass(std::FILE* output, const std::vector<std::vector<WordProbability>>& topWords,
                        const LabelledCorpus& corpus, const ModelSetup& setup,
                        int wordsPerTopic);

}  // namespace velmora::cli
