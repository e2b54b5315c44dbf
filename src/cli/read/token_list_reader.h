// The token-list format of the MATLAB call: one token per line as
// "word doc" (both 1-based), taken in the given order. The vocabulary file
// names the words (without it, word w is named "w" and NW is the largest
// word number); the labels file gives the documents (without it, they are
// numbered, unlabelled, and ND is the largest document number).
#pragma once

#include <string>

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

// vocabPath and labelsPath may be empty.
LabelledCorpus readTokenList(const std::string& tokensPath,
                             const std::string& vocabPath,
                             const std::string& labelsPath);

}  // namespace velmora::cli
