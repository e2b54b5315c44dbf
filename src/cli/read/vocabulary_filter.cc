#include "cli/read/vocabulary_filter.h"

#include <algorithm>
#include <cstdint>

namespace velmora::cli {
namespace {

// The number of distinct documents in which each word occurs.
std::vector<long> documentFrequency(const LabelledCorpus& corpus) {
  std::vector<std::uint64_t> wordDoc(corpus.tokenWord.size());
  for (std::size_t j = 0; j < wordDoc.size(); ++j)
    wordDoc[j] = (static_cast<std::uint64_t>(corpus.tokenWord[j]) << 32) |
                 static_cast<std::uint32_t>(corpus.tokenDoc[j]);
  std::sort(wordDoc.begin(), wordDoc.end());
  wordDoc.erase(std::unique(wordDoc.begin(), wordDoc.end()), wordDoc.end());
  std::vector<long> frequency(corpus.vocabulary.size(), 0);
  for (std::uint64_t pair : wordDoc) ++frequency[pair >> 32];
  return frequency;
}

}  // namespace

void filterVocabulary(LabelledCorpus& corpus, int minDocFreq,
                      double maxDocFraction) {
  if (minDocFreq <= 1 && maxDocFraction >= 1.0) return;
  const std::vector<long> frequency = documentFrequency(corpus);
  const double maxDocs = maxDocFraction * static_cast<double>(corpus.documents.size());

  std::vector<int> newId(corpus.vocabulary.size(), -1);
  std::vector<std::string> kept;
  for (std::size_t w = 0; w < corpus.vocabulary.size(); ++w) {
    if (frequency[w] < minDocFreq || static_cast<double>(frequency[w]) > maxDocs)
      continue;
    newId[w] = static_cast<int>(kept.size());
    kept.push_back(std::move(corpus.vocabulary[w]));
  }
  corpus.vocabulary = std::move(kept);

  std::size_t keptTokens = 0;
  for (std::size_t j = 0; j < corpus.tokenWord.size(); ++j) {
    const int word = newId[static_cast<std::size_t>(corpus.tokenWord[j])];
    if (word < 0) continue;
    corpus.tokenWord[keptTokens] = word;
    corpus.tokenDoc[keptTokens] = corpus.tokenDoc[j];
    ++keptTokens;
  }
  corpus.tokenWord.resize(keptTokens);
  corpus.tokenDoc.resize(keptTokens);
}

}  // namespace velmora::cli
