/*
 * Turns text into word and document numbers. A reader calls startDocument(), then addText() for
 * each piece of that document, and take() once at the end, which moves the corpus out. words_ is
 * scratch space refilled by each addText(), while ids_ and the vocabulary grow together through
 * idOf().
 */
#include "cli/read/corpus_builder.h"

#include <algorithm>
#include <cstdint>

#include "cli/read/token_pattern.h"
#include "sampler/api/domain.h"

namespace velmora::cli {

CorpusBuilder::CorpusBuilder(const StopwordSet& stopwords, const WordRule& rule)
    : stopwords_(stopwords), rule_(rule) {}

void CorpusBuilder::startDocument(std::string name, std::string label,
                                  const SourceLocation& origin) {
  if (static_cast<long long>(corpus_.documents.size()) == domain::kIntMax)
    failAt(origin, "more than 2^31-1 documents");
  corpus_.documents.push_back({std::move(name), std::move(label), origin});
}

void CorpusBuilder::addText(std::string_view text, const SourceLocation& where) {
  words_.clear();
  try {
    appendWords(text, words_, rule_);
  } catch (const TokenPatternError& error) {
    failAt(where, error.what());
  }
  words_.erase(std::remove_if(words_.begin(), words_.end(),
                              [&](const std::string& word) { return stopwords_.count(word) != 0; }),
               words_.end());
  // Both limits are tested on the new total before a token of this text is stored.
  const std::uint64_t tokens = corpus_.tokenWord.size() + words_.size();
  if (!domain::tokenCountFits(tokens)) failAt(where, "the corpus grows beyond 2^31-1 tokens");
  if (!budget_.fits(corpusBytes(tokens, 0, 0)))
    budget_.refuse(corpusBytes(tokens, 0, 0),
                   "the corpus grows to " + std::to_string(tokens) + " tokens, which need", where);
  // A document must have been started, or this would be -1.
  const int doc = static_cast<int>(corpus_.documents.size()) - 1;
  for (std::string& word : words_) {
    corpus_.tokenWord.push_back(idOf(word));
    corpus_.tokenDoc.push_back(doc);
  }
}

int CorpusBuilder::idOf(std::string& word) {
  const auto found = ids_.find(word);
  if (found != ids_.end()) return found->second;
  const int id = static_cast<int>(corpus_.vocabulary.size());
  // The map takes its copy before the move below empties word. The id is the vocabulary's size
  // before the addition, so "a b a" yields 0, 1, 0.
  ids_.emplace(word, id);
  corpus_.vocabulary.push_back(std::move(word));
  return id;
}

}  // namespace velmora::cli
