// The UCI bag-of-words format: docword.txt holds three header lines D, W
// and NNZ, then NNZ lines "doc word count" (1-based); vocab.txt holds the W
// words, one a line. Each "doc word count" line becomes count tokens of
// that word in that document, handed to the sampler in file order.
#pragma once

#include <string>

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

// labelsPath may be empty: the D documents then have the empty label.
LabelledCorpus readUciCorpus(const std::string& docwordPath,
                             const std::string& vocabPath,
                             const std::string& labelsPath);

}  // namespace velmora::cli
