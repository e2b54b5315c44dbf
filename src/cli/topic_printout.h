// The closing overview of `velmora fit --print-topics K`: the K most
// probable words of every topic, one topic a line, grouped by class.
#pragma once

#include <cstdio>
#include <vector>

#include "cli/labelled_corpus.h"
#include "cli/model_setup.h"

namespace velmora::cli {

void printTopicsByClass(std::FILE* output, const std::vector<double>& meanPhi,
                        const LabelledCorpus& corpus, const ModelSetup& setup,
                        int wordsPerTopic);

}  // namespace velmora::cli
