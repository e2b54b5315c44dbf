// A corpus built document by document from text, as the formats of text
// (text, mallet, dir) deliver it: each document's words are its tokens
// (tokenizer.h) less the stopwords; they enter the vocabulary in order of
// first appearance, and the tokens go to the sampler in document order
// and, within a document, in text order. The limits of the sampler (2^31-1
// documents and tokens) and the machine's memory (memory_budget.h) are
// checked as the corpus grows, and refused at the place that crosses them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/read/memory_budget.h"
#include "cli/read/stopwords.h"
#include "cli/read/tokenizer.h"

namespace velmora::cli {

class CorpusBuilder {
 public:
  CorpusBuilder(const StopwordSet& stopwords, const WordRule& rule);

  // Starts the next document; its origin is the place its label comes from.
  void startDocument(std::string name, std::string label, const SourceLocation& origin);

  // Adds the words of text, read at where, to the document last started.
  void addText(std::string_view text, const SourceLocation& where);

  // Records a file read for the corpus.
  void addFile(const std::string& path) { corpus_.files.push_back(path); }

  LabelledCorpus take() { return std::move(corpus_); }

 private:
  int idOf(std::string& word);

  const StopwordSet& stopwords_;
  WordRule rule_;
  const MemoryBudget budget_;
  LabelledCorpus corpus_;
  std::unordered_map<std::string, int> ids_;
  std::vector<std::string> words_;
};

}  // namespace velmora::cli
