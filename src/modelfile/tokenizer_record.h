// How the fit split its text corpus into words, as model.mat records it
// (TOKENREGEX, KEEPDIGITS, LOWERCASE, STOPWORDS), so that new text is split
// the same way: the pattern of --token-regex or the built-in rule, whether
// the built-in rule keeps digits inside words, whether ASCII letters are
// lowercased, and every stopword dropped (the built-in list and the words
// of the stopword files), sorted.
#pragma once

#include <string>
#include <vector>

namespace velmora::modelfile {

struct TokenizerRecord {
  std::string tokenRegex;  // empty: the built-in rule
  bool keepDigits = false;
  bool lowercase = true;
  std::vector<std::string> stopwords;  // sorted, each once

  bool operator==(const TokenizerRecord& other) const {
    return tokenRegex == other.tokenRegex && keepDigits == other.keepDigits &&
           lowercase == other.lowercase && stopwords == other.stopwords;
  }
  bool operator!=(const TokenizerRecord& other) const { return !(*this == other); }
};

}  // namespace velmora::modelfile
