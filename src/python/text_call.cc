/*
 * Splits texts into words for Python and drops the stopwords, with the GIL held throughout. The
 * result has one list per text, in the order given, and a pattern error from the splitting becomes
 * ValueError.
 */
#include "python/text_call.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/read/token_pattern.h"
#include "cli/read/tokenizer.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

std::vector<std::vector<std::string>> splitText(const std::vector<std::string>& texts,
                                                const std::string& tokenRegex, bool keepDigits,
                                                const std::vector<std::string>& stopwords) {
  // rule keeps a pointer to this pattern, so the pattern must outlive it; an empty token_regex
  // leaves the pointer null.
  std::optional<cli::TokenPattern> pattern;
  if (!tokenRegex.empty()) pattern.emplace(tokenRegex);
  const cli::WordRule rule{keepDigits, pattern ? &*pattern : nullptr};
  const std::unordered_set<std::string> dropped(stopwords.begin(), stopwords.end());
  std::vector<std::vector<std::string>> documents;
  for (const std::string& text : texts) {
    std::vector<std::string> words;
    cli::appendWords(text, words, rule);
    std::vector<std::string> kept;
    // Words are compared as appendWords wrote them, so a stopword in another form, in case for
    // example, drops nothing. A text with no words left still adds an empty list, which keeps
    // result k beside text k.
    for (std::string& word : words)
      if (dropped.count(word) == 0) kept.push_back(std::move(word));
    documents.push_back(std::move(kept));
  }
  return documents;
}

}  // namespace

void addTextCall(py::module_& m) {
  m.def(
      "split_text",
      [](const std::vector<std::string>& texts, const std::string& tokenRegex, bool keepDigits,
         const std::vector<std::string>& stopwords) {
        try {
          return splitText(texts, tokenRegex, keepDigits, stopwords);
        } catch (const cli::TokenPatternError& error) {
          throw py::value_error(error.what());
        }
      },
      py::arg("texts"), py::arg("token_regex"), py::arg("keep_digits"), py::arg("stopwords"),
      "Each text's words by the tool's rules, less the stopwords.");
}

}  // namespace velmora::python
