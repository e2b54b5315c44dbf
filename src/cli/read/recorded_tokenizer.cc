/*
 * Turns tokenizer settings into a record, makes a tokenizer again from such a record, and puts
 * into words how two records differ. The stopword comparison walks both lists in step, so it
 * depends on the sorted order that tokenizerRecordOf gives them. RecordedTokenizer goes the other
 * way: it refuses a record it cannot honour, compiles the pattern if there is one and puts the
 * stopwords back into a set.
 */
#include "cli/read/recorded_tokenizer.h"

#include <algorithm>
#include <set>

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

// A pattern takes precedence over keepDigits, which is named only when the built-in rule is in
// force.
std::string ruleOf(const modelfile::TokenizerRecord& record) {
  if (!record.tokenRegex.empty()) return "--token-regex '" + record.tokenRegex + "'";
  return record.keepDigits ? "the built-in rule keeping digits (--keep-digits)"
                           : "the built-in rule";
}

// "'a', 'b' and 3 more": at most three of words.
std::string someOf(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size() && i < 3; ++i)
    text += (i == 0 ? "'" : ", '") + words[i] + "'";
  // Five words a to e give "'a', 'b', 'c' and 2 more", which keeps the message short for a long
  // list.
  if (words.size() > 3) text += " and " + std::to_string(words.size() - 3) + " more";
  return text;
}

std::string stopwordDifference(const std::vector<std::string>& recorded,
                               const std::vector<std::string>& given) {
  std::vector<std::string> extra, lacking;
  // set_difference needs both ranges sorted. With recorded {a, b} and given {b, c}, extra becomes
  // {c}, dropped now but kept by the fit, and lacking becomes {a}, dropped by the fit but kept
  // now.
  std::set_difference(given.begin(), given.end(), recorded.begin(), recorded.end(),
                      std::back_inserter(extra));
  std::set_difference(recorded.begin(), recorded.end(), given.begin(), given.end(),
                      std::back_inserter(lacking));
  std::string text;
  if (!extra.empty()) text = "stopwords the model's fit kept: " + someOf(extra);
  if (!lacking.empty())
    text += (text.empty() ? "" : "; ") + std::string("no stopwords ") + someOf(lacking) +
            ", which the model's fit dropped";
  return text;
}

}  // namespace

modelfile::TokenizerRecord tokenizerRecordOf(const std::string& tokenRegex, bool keepDigits,
                                             const StopwordSet& stopwords) {
  modelfile::TokenizerRecord record;
  record.tokenRegex = tokenRegex;
  record.keepDigits = keepDigits;
  record.stopwords.assign(stopwords.begin(), stopwords.end());
  // A hash set iterates in no fixed order; sorting makes equal sets give equal records and meets
  // what stopwordDifference needs.
  std::sort(record.stopwords.begin(), record.stopwords.end());
  return record;
}

RecordedTokenizer::RecordedTokenizer(const modelfile::TokenizerRecord& record)
    : keepDigits_(record.keepDigits),
      stopwords_(record.stopwords.begin(), record.stopwords.end()) {
  if (!record.lowercase)
    throw CliError("the model's tokenizer keeps the case of ASCII letters, which this velmora "
                   "cannot do");
  // The pattern is compiled once here. rule() hands out a pointer into pattern_, so a WordRule
  // taken from this object must not outlive it.
  if (!record.tokenRegex.empty()) pattern_.emplace(record.tokenRegex);
}

std::string describeTokenizer(const modelfile::TokenizerRecord& record) {
  return ruleOf(record) + ", " + std::to_string(record.stopwords.size()) + " stopwords";
}

std::string tokenizerDifference(const modelfile::TokenizerRecord& recorded,
                                const modelfile::TokenizerRecord& given) {
  std::string text;
  if (recorded.tokenRegex != given.tokenRegex || recorded.keepDigits != given.keepDigits)
    text = ruleOf(given) + " where the model's fit had " + ruleOf(recorded);
  const std::string stopwords = stopwordDifference(recorded.stopwords, given.stopwords);
  if (!stopwords.empty()) text += (text.empty() ? "" : "; ") + stopwords;
  return text;
}

}  // namespace velmora::cli
