#include "cli/read/uci_corpus_reader.h"

#include <cstdint>

#include "cli/read/integer_fields.h"
#include "cli/read/labels_reader.h"
#include "cli/read/line_reader.h"
#include "cli/read/memory_budget.h"
#include "cli/read/vocabulary_reader.h"
#include "sampler/api/domain.h"

namespace velmora::cli {
namespace {

struct UciHeader {
  long long D = 0;
  long long W = 0;
  long long NNZ = 0;
  SourceLocation lineOfD;
};

long long readHeaderValue(LineReader& reader, const char* name) {
  std::string line;
  do {
    if (!reader.next(line))
      failAt(reader.location(), std::string("the header ends before its ") +
                                    name + " line (expected D, W and NNZ lines)");
  } while (isBlankLine(line));
  const long long value = parseIntegers(line, 1, name, reader.location())[0];
  if (value < 0 || value > domain::kIntMax)
    failAt(reader.location(),
           std::string(name) + " = " + std::to_string(value) + " is outside 0..2^31-1");
  return value;
}

UciHeader readHeader(LineReader& reader) {
  UciHeader header;
  header.D = readHeaderValue(reader, "D");
  header.lineOfD = reader.location();
  header.W = readHeaderValue(reader, "W");
  header.NNZ = readHeaderValue(reader, "NNZ");
  return header;
}

void checkInRange(long long value, long long last, const char* what,
                  const SourceLocation& where) {
  if (value < 1 || value > last)
    failAt(where, std::string(what) + " " + std::to_string(value) +
                      " is outside 1.." + std::to_string(last));
}

// An entry's `count` tokens, once the corpus they grow to is known to lie
// in the int range and to fit in memory beside the documents' records.
void appendTokens(const std::vector<long long>& entry, const MemoryBudget& budget,
                  std::uint64_t records, const SourceLocation& where, LabelledCorpus& corpus) {
  const std::uint64_t tokens = corpus.tokenWord.size() + static_cast<std::uint64_t>(entry[2]);
  if (!domain::tokenCountFits(tokens)) failAt(where, "the corpus grows beyond 2^31-1 tokens");
  if (!budget.fits(corpusBytes(tokens, records, 0)))
    budget.refuse(corpusBytes(tokens, records, 0),
                  "count " + std::to_string(entry[2]) + ": the corpus grows to " +
                      std::to_string(tokens) + " tokens, which need",
                  where);
  corpus.tokenWord.insert(corpus.tokenWord.end(), static_cast<std::size_t>(entry[2]),
                          static_cast<int>(entry[1] - 1));
  corpus.tokenDoc.insert(corpus.tokenDoc.end(), static_cast<std::size_t>(entry[2]),
                         static_cast<int>(entry[0] - 1));
}

// Without a labels file every one of the D documents gets a record of
// its own; the tokens and those records must fit in memory.
void readEntries(LineReader& reader, const UciHeader& header, bool unnamedDocuments,
                 LabelledCorpus& corpus) {
  const MemoryBudget budget;
  const std::uint64_t records = unnamedDocuments ? static_cast<std::uint64_t>(header.D) : 0;
  if (!budget.fits(corpusBytes(0, records, 0)))
    budget.refuse(corpusBytes(0, records, 0),
                  "D = " + std::to_string(header.D) + " documents without --labels need",
                  header.lineOfD);
  long long entries = 0;
  std::string line;
  while (reader.next(line)) {
    if (isBlankLine(line)) continue;
    if (++entries > header.NNZ)
      failAt(reader.location(), "more entries than the header's NNZ = " +
                                    std::to_string(header.NNZ));
    const std::vector<long long> entry =
        parseIntegers(line, 3, "doc word count", reader.location());
    checkInRange(entry[0], header.D, "document", reader.location());
    checkInRange(entry[1], header.W, "word", reader.location());
    if (entry[2] < 0)
      failAt(reader.location(), "count " + std::to_string(entry[2]) + " is negative");
    appendTokens(entry, budget, records, reader.location(), corpus);
  }
  if (entries < header.NNZ)
    failAt(reader.location(), "the header's NNZ = " + std::to_string(header.NNZ) +
                                  " but the file ends after " +
                                  std::to_string(entries) + " entries");
}

void checkCount(std::size_t found, long long expected, const std::string& path,
                const std::string& what, const std::string& headerName,
                const std::string& docwordPath) {
  if (static_cast<long long>(found) != expected)
    failAt({path, 0}, "has " + std::to_string(found) + " " + what + " but " +
                          docwordPath + " gives " + headerName + " = " +
                          std::to_string(expected));
}

}  // namespace

LabelledCorpus readUciCorpus(const std::string& docwordPath,
                             const std::string& vocabPath,
                             const std::string& labelsPath) {
  LabelledCorpus corpus;
  LineReader reader(docwordPath);
  const UciHeader header = readHeader(reader);
  corpus.files.push_back(docwordPath);
  readEntries(reader, header, labelsPath.empty(), corpus);

  corpus.vocabulary = readVocabulary(vocabPath);
  corpus.files.push_back(vocabPath);
  checkCount(corpus.vocabulary.size(), header.W, vocabPath, "words", "W", docwordPath);

  if (labelsPath.empty()) {
    corpus.documents = unlabelledDocuments(header.D, {docwordPath, 0});
  } else {
    corpus.documents = readDocumentLabels(labelsPath);
    corpus.files.push_back(labelsPath);
    checkCount(corpus.documents.size(), header.D, labelsPath, "documents", "D",
               docwordPath);
  }
  return corpus;
}

}  // namespace velmora::cli
