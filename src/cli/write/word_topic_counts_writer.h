// word-topic-counts.txt (--word-topic-counts), in the shape of MALLET's
// --word-topic-counts-file: one line per word of the vocabulary, in its
// order, "index word topic:count topic:count ...", separated by spaces:
// the word's index, the word, and each topic that holds tokens of it at
// the end of the run with their number, most tokens first (a tie: the
// lower topic first). A word without tokens (one of the held-out
// documents' only) has its index and word alone. As in MALLET the
// numbers count from 0, so topic t here is topic t+1 of topics.txt.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

void writeWordTopicCountsFile(const std::string& path, const LabelledCorpus& corpus,
                              const std::vector<int>& tokenTopic);

}  // namespace velmora::cli
