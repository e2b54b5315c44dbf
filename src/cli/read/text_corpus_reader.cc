#include "cli/read/text_corpus_reader.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "cli/read/line_reader.h"
#include "cli/read/memory_budget.h"
#include "cli/read/token_pattern.h"
#include "cli/read/tokenizer.h"
#include "sampler/api/domain.h"

namespace velmora::cli {
namespace {

class WordNumbering {
 public:
  explicit WordNumbering(std::vector<std::string>& vocabulary)
      : vocabulary_(vocabulary) {}

  int idOf(std::string& word) {
    const auto found = ids_.find(word);
    if (found != ids_.end()) return found->second;
    const int id = static_cast<int>(vocabulary_.size());
    ids_.emplace(word, id);
    vocabulary_.push_back(std::move(word));
    return id;
  }

 private:
  std::vector<std::string>& vocabulary_;
  std::unordered_map<std::string, int> ids_;
};

}  // namespace

LabelledCorpus readTextCorpus(const std::string& path,
                              const StopwordSet& stopwords, const WordRule& rule) {
  LabelledCorpus corpus;
  corpus.files.push_back(path);
  WordNumbering numbering(corpus.vocabulary);
  const MemoryBudget budget;
  LineReader reader(path);
  std::string line;
  std::vector<std::string> words;
  while (reader.next(line)) {
    if (isBlankLine(line)) continue;
    const std::size_t nameEnd = line.find('\t');
    const std::size_t labelEnd =
        nameEnd == std::string::npos ? nameEnd : line.find('\t', nameEnd + 1);
    if (labelEnd == std::string::npos)
      failAt(reader.location(),
             "expected \"name<TAB>label<TAB>text\" but found " +
                 std::string(nameEnd == std::string::npos ? "no tab"
                                                          : "only one tab"));
    if (static_cast<long long>(corpus.documents.size()) == domain::kIntMax)
      failAt(reader.location(), "more than 2^31-1 documents");
    const int doc = static_cast<int>(corpus.documents.size());
    corpus.documents.push_back({line.substr(0, nameEnd),
                                line.substr(nameEnd + 1, labelEnd - nameEnd - 1),
                                reader.location()});
    words.clear();
    try {
      appendWords(std::string_view(line).substr(labelEnd + 1), words, rule);
    } catch (const TokenPatternError& error) {
      failAt(reader.location(), error.what());
    }
    words.erase(std::remove_if(words.begin(), words.end(),
                               [&](const std::string& word) { return stopwords.count(word) != 0; }),
                words.end());
    const std::uint64_t tokens = corpus.tokenWord.size() + words.size();
    if (!domain::tokenCountFits(tokens))
      failAt(reader.location(), "the corpus grows beyond 2^31-1 tokens");
    if (!budget.fits(corpusBytes(tokens, 0, 0)))
      budget.refuse(corpusBytes(tokens, 0, 0),
                    "the corpus grows to " + std::to_string(tokens) + " tokens, which need",
                    reader.location());
    for (std::string& word : words) {
      corpus.tokenWord.push_back(numbering.idOf(word));
      corpus.tokenDoc.push_back(doc);
    }
  }
  return corpus;
}

}  // namespace velmora::cli
