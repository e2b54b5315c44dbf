/*
 * Builds a corpus from raw texts in C++ and hands it to Python as a dict. corpusOf runs with the
 * GIL released on arguments already converted to C++ values, and dictOf copies its result into
 * Python objects once the GIL is back. The tokenizer record is set on the corpus on the way, and
 * dictOf relies on it being there.
 */
#include "python/text_corpus_call.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/input_error.h"
#include "cli/read/corpus_builder.h"
#include "cli/read/recorded_tokenizer.h"
#include "cli/read/stopwords.h"
#include "cli/read/token_pattern.h"
#include "cli/read/vocabulary_filter.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

// text_corpus fills this by position, so the order of the fields matters; the two bools side by
// side would swap unnoticed.
struct TextOptions {
  std::string tokenRegex;  // empty: the built-in rule
  bool keepDigits = false;
  bool keepStopwords = false;
  std::vector<std::string> stopwords;  // besides the built-in list
  int minDocFreq = 1;
  double maxDocFraction = 1.0;
};

// Each text a document, named for the messages by its place in the list.
cli::LabelledCorpus corpusOf(const std::vector<std::string>& texts, const TextOptions& options) {
  // Declared before rule, which points to it, and kept until the corpus is done.
  std::optional<cli::TokenPattern> pattern;
  if (!options.tokenRegex.empty()) pattern.emplace(options.tokenRegex);
  const cli::WordRule rule{options.keepDigits, pattern ? &*pattern : nullptr};
  // The rule comes first because both steps that make the stopword set take it, and the set must
  // be complete before the builder is given it.
  cli::StopwordSet stopwords = cli::buildStopwords(!options.keepStopwords, {}, rule);
  cli::addGivenStopwords(options.stopwords, rule, stopwords);
  cli::CorpusBuilder builder(stopwords, rule);
  for (std::size_t d = 0; d < texts.size(); ++d) {
    // The place counts from 0, so an error in the first text names "document 0".
    const cli::SourceLocation where{"document " + std::to_string(d), 0};
    builder.startDocument("", "", where);
    builder.addText(texts[d], where);
  }
  cli::LabelledCorpus corpus = builder.take();
  // Records the full set, built-in and given words together, rather than the options it was made
  // from. dictOf reads the record without a test, so it must be set on every corpus returned.
  corpus.tokenizer = cli::tokenizerRecordOf(options.tokenRegex, options.keepDigits, stopwords);
  cli::filterVocabulary(corpus, options.minDocFreq, options.maxDocFraction);
  return corpus;
}

py::array_t<int> arrayOf(const std::vector<int>& values) {
  // Copies the values, as the corpus they come from ends with the call.
  return py::array_t<int>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::dict dictOf(const cli::LabelledCorpus& corpus) {
  py::dict result;
  result["vocabulary"] = corpus.vocabulary;
  result["token_word"] = arrayOf(corpus.tokenWord);
  result["token_doc"] = arrayOf(corpus.tokenDoc);
  py::dict tokenizer;
  tokenizer["token_regex"] = corpus.tokenizer->tokenRegex;
  tokenizer["keep_digits"] = corpus.tokenizer->keepDigits;
  tokenizer["lowercase"] = corpus.tokenizer->lowercase;
  tokenizer["stopwords"] = corpus.tokenizer->stopwords;
  result["tokenizer"] = std::move(tokenizer);
  return result;
}

}  // namespace

void addTextCorpusCall(py::module_& m) {
  m.def(
      "text_corpus",
      [](const std::vector<std::string>& texts, std::string tokenRegex, bool keepDigits,
         bool keepStopwords, std::vector<std::string> stopwords, int minDocFreq,
         double maxDocFraction) {
        const TextOptions options{std::move(tokenRegex), keepDigits,   keepStopwords,
                                  std::move(stopwords),  minDocFreq,   maxDocFraction};
        try {
          // The guard ends with the lambda, so the GIL is held again before dictOf or either catch
          // runs. A pattern error gets the argument's name in front; other errors keep their own
          // message.
          const cli::LabelledCorpus corpus = [&] {
            py::gil_scoped_release released;
            return corpusOf(texts, options);
          }();
          return dictOf(corpus);
        } catch (const cli::TokenPatternError& error) {
          throw py::value_error(std::string("token_regex: ") + error.what());
        } catch (const cli::CliError& error) {
          throw py::value_error(error.what());
        }
      },
      py::arg("texts"), py::arg("token_regex"), py::arg("keep_digits"),
      py::arg("keep_stopwords"), py::arg("stopwords"), py::arg("min_doc_freq"),
      py::arg("max_doc_fraction"),
      "The tokens of raw texts as the tool's text fit makes them, and the tokenizer.");
  m.def("built_in_stopwords", &cli::builtInStopwords,
        "The tool's built-in English stopwords, in alphabetical order.");
}

}  // namespace velmora::python
