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

// Adds words given one by one (Python's stopwords=[...]), each split by
// the corpus's rule as a stopword file's line is; a word that splits into
// more than one is refused with a CliError that names it.
void addGivenStopwords(const std::vector<std::string>& words, const WordRule& rule,
                       StopwordSet& stopwords);

}  // namespace velmora::cli
