// New documents for a fitted model, from a corpus in any format that
// `velmora fit` reads. Words are matched to the model's vocabulary by their
// text; a word the model does not know is dropped and counted. A label
// names one of the model's classes (the shared class also by "" and "-"
// where it is called "-"); a document whose label the model does not know,
// and every document of a uci or tokens corpus read without --labels, has
// its class predicted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/use/use_options.h"
#include "cli/use/use_tokenizer.h"
#include "inference/fitted_model.h"
#include "inference/new_documents.h"
#include "modelfile/tokenizer_record.h"

namespace velmora::cli {

struct NewCorpus {
  std::vector<std::string> names;
  std::vector<std::string> labels;  // as given ("" without labels)
  std::vector<inference::NewDocument> documents;
  long long knownTokens = 0;
  long long unknownTokens = 0;
  long long unknownLabels = 0;        // documents whose class is predicted
  std::vector<std::string> files;     // every file read
  // How text was split (cli/use/use_tokenizer.h); none for the other
  // formats.
  std::optional<UseTokenizer> tokenizer;
};

// Throws CliError for input a reader refuses and for a corpus with no
// word the model knows.
// Text is split by tokenizer (cli/use/use_tokenizer.h).
NewCorpus readNewCorpus(const UseOptions& options, const inference::FittedModel& model,
                        const modelfile::TokenizerRecord& tokenizer);

}  // namespace velmora::cli
