#include "cli/read/stopwords.h"

#include "cli/input_error.h"
#include "cli/read/line_reader.h"
#include "cli/read/token_pattern.h"
#include "cli/read/tokenizer.h"

namespace velmora::cli {

const std::vector<std::string>& builtInStopwords() {
  // Single letters are listed because the tokenizer splits "it's" and
  // "don't" at the apostrophe.
  static const std::vector<std::string> words = {
      "a", "about", "above", "after", "again", "against", "all", "am", "an",
      "and", "any", "are", "as", "at", "b", "be", "because", "been", "before",
      "being", "below", "between", "both", "but", "by", "c", "can", "could",
      "d", "did", "do", "does", "doing", "down", "during", "e", "each", "f",
      "few", "for", "from", "further", "g", "h", "had", "has", "have",
      "having", "he", "her", "here", "hers", "herself", "him", "himself",
      "his", "how", "i", "if", "in", "into", "is", "it", "its", "itself", "j",
      "just", "k", "l", "ll", "m", "may", "me", "might", "more", "most",
      "must", "my", "myself", "n", "no", "nor", "not", "now", "o", "of",
      "off", "on", "once", "only", "or", "other", "ought", "our", "ours",
      "ourselves", "out", "over", "own", "p", "q", "r", "re", "s", "same",
      "shall", "she", "should", "so", "some", "such", "t", "than", "that",
      "the", "their", "theirs", "them", "themselves", "then", "there",
      "these", "they", "this", "those", "through", "to", "too", "u", "under",
      "until", "up", "upon", "v", "ve", "very", "w", "was", "we", "were",
      "what", "when", "where", "which", "while", "who", "whom", "whose",
      "why", "will", "with", "would", "x", "y", "you", "your", "yours",
      "yourself", "yourselves", "z"};
  return words;
}

namespace {

void splitLine(const LineReader& reader, const std::string& line,
               std::vector<std::string>& words, const WordRule& rule) {
  try {
    appendWords(line, words, rule);
  } catch (const TokenPatternError& error) {
    failAt(reader.location(), error.what());
  }
}

void addWordsOfFile(const std::string& path, const WordRule& rule, StopwordSet& stopwords) {
  LineReader reader(path);
  std::string line;
  while (reader.next(line)) {
    if (!line.empty() && line[0] == '#') continue;
    std::vector<std::string> words;
    splitLine(reader, line, words, rule);
    if (words.size() > 1)
      failAt(reader.location(),
             "a stopword line holds one word, but this one holds " +
                 std::to_string(words.size()));
    for (std::string& word : words) stopwords.insert(std::move(word));
  }
}

}  // namespace

StopwordSet buildStopwords(bool useBuiltIn,
                           const std::vector<std::string>& stopwordFiles,
                           const WordRule& rule) {
  StopwordSet stopwords;
  if (useBuiltIn)
    stopwords.insert(builtInStopwords().begin(), builtInStopwords().end());
  for (const std::string& path : stopwordFiles) addWordsOfFile(path, rule, stopwords);
  return stopwords;
}

void addGivenStopwords(const std::vector<std::string>& words, const WordRule& rule,
                       StopwordSet& stopwords) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::vector<std::string> split;
    try {
      appendWords(words[i], split, rule);
    } catch (const TokenPatternError& error) {
      throw CliError("stopword " + std::to_string(i) + ": " + error.what());
    }
    if (split.size() > 1)
      throw CliError("stopword " + std::to_string(i) + " ('" + words[i] +
                     "') holds one word, but this one holds " + std::to_string(split.size()) +
                     " by the corpus's rule");
    for (std::string& word : split) stopwords.insert(std::move(word));
  }
}

}  // namespace velmora::cli
