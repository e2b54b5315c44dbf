// The stopwords of the text format: a built-in list of English function
// words, plus any words from the user's files.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "cli/read/tokenizer.h"

namespace velmora::cli {

using StopwordSet = std::unordered_set<std::string>;

// The built-in English list, lowercase, in alphabetical order.
const std::vector<std::string>& builtInStopwords();

// The built-in list (unless keepBuiltIn is false) together with the words
// of the given stopword files (one word per line, ASCII letters
// lowercased, blank lines and lines starting with '#' skipped), each line
// split into words by the corpus's rule.
StopwordSet buildStopwords(bool useBuiltIn,
                           const std::vector<std::string>& stopwordFiles,
                           const WordRule& rule = {});

}  // namespace velmora::cli
