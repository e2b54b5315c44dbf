// A corpus as the readers deliver it: words and documents by name, each
// document with its label, and the tokens in the order the sampler gets
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/input_error.h"
#include "modelfile/tokenizer_record.h"

namespace velmora::cli {

struct Document {
  std::string name;
  std::string label;
  SourceLocation origin;  // the line that gave the document its label
};

struct LabelledCorpus {
  std::vector<std::string> vocabulary;  // word w's text, w 0-based
  std::vector<Document> documents;      // document d, d 0-based
  std::vector<int> tokenWord;           // word of each token, 0-based
  std::vector<int> tokenDoc;            // document of each token, 0-based
  std::vector<std::string> files;       // every file read, in reading order
  // How a text corpus was split into words (none for the uci and tokens
  // formats, whose words are given).
  std::optional<modelfile::TokenizerRecord> tokenizer;
};

}  // namespace velmora::cli
