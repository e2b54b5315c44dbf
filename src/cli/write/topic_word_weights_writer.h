// topic-word-weights.txt (--topic-word-weights), in the shape of MALLET's
// --topic-word-weights-file: one line per topic and word, every word of
// the vocabulary for every topic, "topic<TAB>word<TAB>weight", the weight
// being the final beta plus the word's tokens in the topic at the end of
// the run (unnormalised: a topic's weights over its total are its word
// distribution in the final state). As in MALLET the topics count from 0,
// so topic t here is topic t+1 of topics.txt; topics in order, and each
// topic's words in the vocabulary's order. The weight is written in the
// fewest digits that read back as the same double.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

void writeTopicWordWeightsFile(const std::string& path, const LabelledCorpus& corpus, int NT,
                               const std::vector<int>& tokenTopic, double beta);

}  // namespace velmora::cli
