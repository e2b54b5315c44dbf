#include "cli/use/use_tokenizer.h"

#include "cli/input_error.h"
#include "cli/read/recorded_tokenizer.h"

namespace velmora::cli {
namespace {

bool givesTokenizer(const UseOptions& options) {
  return !options.tokenRegex.empty() || options.keepDigits || options.keepStopwords ||
         !options.stopwordFiles.empty();
}

// The tokenizer of the command line, the built-in rule and stopwords
// where it gives none.
modelfile::TokenizerRecord givenTokenizer(const UseOptions& options) {
  std::optional<TokenPattern> pattern;
  if (!options.tokenRegex.empty()) pattern.emplace(options.tokenRegex);
  const WordRule rule{options.keepDigits, pattern ? &*pattern : nullptr};
  return tokenizerRecordOf(options.tokenRegex, options.keepDigits,
                           buildStopwords(!options.keepStopwords, options.stopwordFiles, rule));
}

}  // namespace

UseTokenizer chooseTokenizer(const UseOptions& options,
                             const std::optional<modelfile::TokenizerRecord>& recorded,
                             const std::string& modelPath) {
  if (!recorded) {
    modelfile::TokenizerRecord given = givenTokenizer(options);
    const std::string note =
        modelPath + " records no tokenizer (a model of an earlier velmora, of Python, of a "
                    "uci or tokens corpus, or another tool's), so the text is split by this "
                    "command's options: " +
        describeTokenizer(given);
    return {std::move(given), "options", note};
  }
  if (options.overrideTokenizer) {
    const modelfile::TokenizerRecord given = givenTokenizer(options);
    const std::string difference = tokenizerDifference(*recorded, given);
    return {given, "options", difference.empty() ? ""
                                      : "--override-tokenizer: the text is split by " +
                                            describeTokenizer(given) + ", not as the model's "
                                            "fit split its corpus (" +
                                            describeTokenizer(*recorded) + ")"};
  }
  if (!givesTokenizer(options)) return {*recorded, "model.mat", ""};
  const std::string difference = tokenizerDifference(*recorded, givenTokenizer(options));
  if (!difference.empty())
    throw CliError(modelPath + ": the model's fit split its text otherwise: " + difference +
                   "; leave these options out to split the text as the fit did (" +
                   describeTokenizer(*recorded) + "), or give --override-tokenizer");
  return {*recorded, "model.mat", ""};
}

}  // namespace velmora::cli
