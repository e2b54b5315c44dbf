// How `velmora infer` and `evaluate` split new text into words: as the
// model's fit split its corpus, by the tokenizer model.mat records. Options
// that split it otherwise (--token-regex, --keep-digits, --stopwords,
// --keep-stopwords) are refused unless they give that same tokenizer, or
// --override-tokenizer says to take them in its place. A model.mat that
// records no tokenizer (an earlier velmora's, a model fitted in Python, or
// a fit of a uci or tokens corpus) gets the options as given, the built-in rule and
// stopwords by default, with a note saying so.
#pragma once

#include <optional>
#include <string>

#include "cli/use/use_options.h"
#include "modelfile/tokenizer_record.h"

namespace velmora::cli {

struct UseTokenizer {
  modelfile::TokenizerRecord record;
  // Where it comes from, as infer's summary.json says: "model.mat", or
  // "options" (--override-tokenizer, or a model.mat that records none).
  std::string source;
  // For standard error: why the text is not split by the model's record
  // ("" where it is).
  std::string note;
};

// Throws CliError naming modelPath and what differs for options of
// another tokenizer than the recorded one without --override-tokenizer;
// reads the stopword files.
UseTokenizer chooseTokenizer(const UseOptions& options,
                             const std::optional<modelfile::TokenizerRecord>& recorded,
                             const std::string& modelPath);

}  // namespace velmora::cli
