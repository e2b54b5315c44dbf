// topic-state.gz (--save-state): the final topic of every token, in the
// shape of MALLET's --output-state: gzip-compressed text whose first lines
// are "#doc source pos typeindex type topic", "#alpha : " with each
// topic's alpha (its entry in its block's class vector) and "#beta : "
// with the final beta, then one token a line: its document, the source
// (always NA: the documents' names are in doc-topics.csv), its position
// among its document's tokens, its word's index, the word and its topic,
// separated by spaces. As in MALLET every number there counts from 0 (so
// topic t here is topic t+1 of topics.txt); the documents come in order,
// and each document's tokens in the order the sampler was given them.
// The compression is zlib's.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"

namespace velmora::cli {

void writeStateFile(const std::string& path, const LabelledCorpus& corpus,
                    const ModelSetup& setup, const std::vector<int>& tokenTopic,
                    const std::vector<std::vector<double>>& classAlpha, double beta);

}  // namespace velmora::cli
