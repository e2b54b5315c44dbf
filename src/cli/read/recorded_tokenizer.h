// The text format's tokenizer as model.mat records it, and a tokenizer
// made again from that record, so that `velmora infer` and `evaluate`
// split new text as the fit split its corpus.
#pragma once

#include <optional>
#include <string>

#include "cli/read/stopwords.h"
#include "cli/read/token_pattern.h"
#include "cli/read/tokenizer.h"
#include "modelfile/tokenizer_record.h"

namespace velmora::cli {

// The record of --token-regex (empty: the built-in rule), --keep-digits
// and the stopwords dropped.
modelfile::TokenizerRecord tokenizerRecordOf(const std::string& tokenRegex, bool keepDigits,
                                             const StopwordSet& stopwords);

// The rule and the stopwords of a record. Throws TokenPatternError for a
// pattern that does not compile, CliError for a record of a rule this
// velmora does not have (one that keeps the case of ASCII letters).
class RecordedTokenizer {
 public:
  explicit RecordedTokenizer(const modelfile::TokenizerRecord& record);

  WordRule rule() const { return {keepDigits_, pattern_ ? &*pattern_ : nullptr}; }
  const StopwordSet& stopwords() const { return stopwords_; }

 private:
  std::optional<TokenPattern> pattern_;
  bool keepDigits_ = false;
  StopwordSet stopwords_;
};

// "the built-in rule, digits kept, 176 stopwords" and the like.
std::string describeTokenizer(const modelfile::TokenizerRecord& record);

// How given differs from recorded, for a message ("" where they are the
// same): "--token-regex '[a-z]+' where the model has the built-in rule".
std::string tokenizerDifference(const modelfile::TokenizerRecord& recorded,
                                const modelfile::TokenizerRecord& given);

}  // namespace velmora::cli
