#include "cli/read/token_list_reader.h"

#include <algorithm>
#include <cstdint>

#include "cli/read/integer_fields.h"
#include "cli/read/labels_reader.h"
#include "cli/read/line_reader.h"
#include "cli/read/memory_budget.h"
#include "cli/read/vocabulary_reader.h"
#include "sampler/api/domain.h"

namespace velmora::cli {
namespace {

// A token's word or document number, checked to lie in 1..last; last is
// the int range's end when no file bounds it.
long long checkNumber(long long value, long long last, const std::string& boundBy,
                      const char* what, const SourceLocation& where) {
  if (value < 1 || value > last)
    failAt(where, std::string(what) + " " + std::to_string(value) +
                      " is outside 1.." +
                      (last == domain::kIntMax ? std::string("2^31-1")
                                       : std::to_string(last) + " (" + boundBy + ")"));
  return value;
}

// Without a vocabulary (labels) file every word (document) up to the
// largest number gets a record of its own: the tokens and those records
// must fit in memory, checked as they grow.
void checkFits(const MemoryBudget& budget, std::uint64_t tokens, long long unnamedWords,
               long long unnamedDocuments, const SourceLocation& where) {
  const std::uint64_t bytes = corpusBytes(tokens, static_cast<std::uint64_t>(unnamedDocuments),
                                          static_cast<std::uint64_t>(unnamedWords));
  if (budget.fits(bytes)) return;
  budget.refuse(bytes,
                "the corpus grows to " + std::to_string(tokens) + " tokens, " +
                    std::to_string(unnamedWords) + " words without --vocab and " +
                    std::to_string(unnamedDocuments) + " documents without --labels, which need",
                where);
}

}  // namespace

LabelledCorpus readTokenList(const std::string& tokensPath,
                             const std::string& vocabPath,
                             const std::string& labelsPath) {
  LabelledCorpus corpus;
  corpus.files.push_back(tokensPath);
  if (!vocabPath.empty()) {
    corpus.vocabulary = readVocabulary(vocabPath);
    corpus.files.push_back(vocabPath);
  }
  if (!labelsPath.empty()) {
    corpus.documents = readDocumentLabels(labelsPath);
    corpus.files.push_back(labelsPath);
  }
  const long long lastWord = vocabPath.empty()
      ? domain::kIntMax : static_cast<long long>(corpus.vocabulary.size());
  const long long lastDoc = labelsPath.empty()
      ? domain::kIntMax : static_cast<long long>(corpus.documents.size());
  const std::string wordBound = "the words of " + vocabPath;
  const std::string docBound = "the documents of " + labelsPath;

  const MemoryBudget budget;
  long long NW = 0;
  long long ND = 0;
  LineReader reader(tokensPath);
  std::string line;
  while (reader.next(line)) {
    if (isBlankLine(line)) continue;
    const std::vector<long long> token =
        parseIntegers(line, 2, "word doc", reader.location());
    NW = std::max(NW, checkNumber(token[0], lastWord, wordBound, "word", reader.location()));
    ND = std::max(ND, checkNumber(token[1], lastDoc, docBound, "document", reader.location()));
    const std::uint64_t tokens = corpus.tokenWord.size() + 1;
    if (!domain::tokenCountFits(tokens))
      failAt(reader.location(), "the corpus grows beyond 2^31-1 tokens");
    checkFits(budget, tokens, vocabPath.empty() ? NW : 0, labelsPath.empty() ? ND : 0,
              reader.location());
    corpus.tokenWord.push_back(static_cast<int>(token[0] - 1));
    corpus.tokenDoc.push_back(static_cast<int>(token[1] - 1));
  }

  if (vocabPath.empty())
    for (long long w = 1; w <= NW; ++w) corpus.vocabulary.push_back(std::to_string(w));
  if (labelsPath.empty())
    corpus.documents = unlabelledDocuments(static_cast<long>(ND), {tokensPath, 0});
  return corpus;
}

}  // namespace velmora::cli
