#include "inference/coherence.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cmath>
#include <numeric>

#include "inference/inference_error.h"

namespace velmora::inference {
namespace {

// The documents holding each word of interest, in ascending order; a word
// in more than one document in 32 as a bit set too, in no more memory than
// its list, so that the pairs of frequent words are counted a word of 64
// documents at a time. The counts are the lists' own, so the scores do not
// depend on the form.
class Postings {
 public:
  Postings(int NW, const std::vector<std::vector<int>>& topWords,
           const std::vector<NewDocument>& documents)
      : slot_(NW, -1), words_((documents.size() + 63) / 64) {
    for (const auto& words : topWords)
      for (int w : words)
        if (slot_[w] < 0) {
          slot_[w] = static_cast<int>(lists_.size());
          lists_.emplace_back();
        }
    for (std::size_t d = 0; d < documents.size(); ++d)
      for (int w : documents[d].words) {
        if (w == kUnknownWord || slot_[w] < 0) continue;
        std::vector<int>& list = lists_[slot_[w]];
        if (list.empty() || list.back() != static_cast<int>(d)) list.push_back(static_cast<int>(d));
      }
    bits_.resize(lists_.size());
    for (std::size_t k = 0; k < lists_.size(); ++k) {
      if (lists_[k].size() * 32 < documents.size()) continue;
      bits_[k].assign(words_, 0);
      for (int d : lists_[k])
        bits_[k][static_cast<std::size_t>(d) / 64] |= std::uint64_t{1} << (d % 64);
    }
  }

  long long documentsWith(int w) const { return static_cast<long long>(lists_[slot_[w]].size()); }

  long long documentsWithBoth(int v, int u) const {
    const std::size_t first = static_cast<std::size_t>(slot_[v]);
    const std::size_t second = static_cast<std::size_t>(slot_[u]);
    const bool firstBits = !bits_[first].empty(), secondBits = !bits_[second].empty();
    if (firstBits && secondBits) return bothOfBits(bits_[first], bits_[second]);
    if (firstBits) return listInBits(lists_[second], bits_[first]);
    if (secondBits) return listInBits(lists_[first], bits_[second]);
    return bothOfLists(lists_[first], lists_[second]);
  }

 private:
  static long long bothOfLists(const std::vector<int>& a, const std::vector<int>& b) {
    long long both = 0;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      if (a[i] < b[j]) {
        ++i;
      } else if (b[j] < a[i]) {
        ++j;
      } else {
        ++both;
        ++i;
        ++j;
      }
    }
    return both;
  }
  static long long listInBits(const std::vector<int>& list, const std::vector<std::uint64_t>& bits) {
    long long both = 0;
    for (int d : list) both += (bits[static_cast<std::size_t>(d) / 64] >> (d % 64)) & 1;
    return both;
  }
  static long long bothOfBits(const std::vector<std::uint64_t>& a,
                              const std::vector<std::uint64_t>& b) {
    long long both = 0;
    for (std::size_t i = 0; i < a.size(); ++i) both += std::bitset<64>(a[i] & b[i]).count();
    return both;
  }

  std::vector<int> slot_;
  std::size_t words_;  // of 64 bits, a bit set's
  std::vector<std::vector<int>> lists_;
  std::vector<std::vector<std::uint64_t>> bits_;  // empty for a word in few documents
};

double npmiOf(long long both, long long first, long long second, double ND) {
  if (both == 0) return -1.0;
  const double joint = both / ND;
  if (joint == 1.0) return 1.0;
  return std::log(joint / ((first / ND) * (second / ND))) / -std::log(joint);
}

struct PairMeans {
  double umass = 0.0;
  double npmi = 0.0;
  int pairs = 0;
  int leftOut = 0;
};

PairMeans scoreTopic(const std::vector<int>& words, const Postings& postings, double ND) {
  PairMeans means;
  for (std::size_t m = 1; m < words.size(); ++m)
    for (std::size_t l = 0; l < m; ++l) {
      const long long better = postings.documentsWith(words[l]);
      const long long worse = postings.documentsWith(words[m]);
      if (better == 0 || worse == 0) {
        ++means.leftOut;
        continue;
      }
      const long long both = postings.documentsWithBoth(words[l], words[m]);
      means.umass += std::log((both + 1.0) / static_cast<double>(better));
      means.npmi += npmiOf(both, better, worse, ND);
      ++means.pairs;
    }
  means.umass = means.pairs == 0 ? NAN : means.umass / means.pairs;
  means.npmi = means.pairs == 0 ? NAN : means.npmi / means.pairs;
  return means;
}

double meanOfScores(const std::vector<double>& scores, int begin, int end) {
  double sum = 0.0;
  int counted = 0;
  for (int t = begin; t < end; ++t)
    if (!std::isnan(scores[t])) {
      sum += scores[t];
      ++counted;
    }
  return counted == 0 ? NAN : sum / counted;
}

}  // namespace

namespace {

// The M words of the highest probability(w) (ties to the lower word id),
// best first.
template <typename Probability>
std::vector<int> topOf(int M, std::vector<int>& words, const Probability& probability) {
  std::iota(words.begin(), words.end(), 0);
  std::partial_sort(words.begin(), words.begin() + M, words.end(), [&](int a, int b) {
    const double pa = probability(a), pb = probability(b);
    return pa > pb || (pa == pb && a < b);
  });
  return std::vector<int>(words.begin(), words.begin() + M);
}

}  // namespace

std::vector<std::vector<int>> topWordsOf(const FittedModel& model, int M) {
  const std::size_t NT = model.NT;
  std::vector<double> mean(static_cast<std::size_t>(model.NW) * NT, 0.0);
  for (const std::vector<double>& phi : model.wordTopicSamples)
    for (std::size_t i = 0; i < mean.size(); ++i) mean[i] += phi[i];
  std::vector<std::vector<int>> top(NT);
  std::vector<int> words(model.NW);
  for (std::size_t t = 0; t < NT; ++t)
    top[t] = topOf(M, words, [&](int w) { return mean[w * NT + t]; });
  return top;
}

std::vector<std::vector<int>> topWordsOfMeanColumns(const std::vector<std::vector<double>>& samples,
                                                    int NW, int NT, int M) {
  const auto rows = static_cast<std::size_t>(NW);
  const double count = static_cast<double>(samples.size());
  std::vector<std::vector<int>> top(static_cast<std::size_t>(NT));
  std::vector<int> words(rows);
  std::vector<double> mean(rows);
  for (std::size_t t = 0; t < top.size(); ++t) {
    std::fill(mean.begin(), mean.end(), 0.0);
    for (const std::vector<double>& phi : samples)
      for (std::size_t w = 0; w < rows; ++w) mean[w] += phi[t * rows + w];
    for (double& entry : mean) entry /= count;
    top[t] = topOf(M, words, [&](int w) { return mean[static_cast<std::size_t>(w)]; });
  }
  return top;
}

std::vector<std::vector<int>> topWordsOfColumns(
    int NW, int NT, int M, const std::function<void(std::vector<double>&)>& nextColumn) {
  std::vector<std::vector<int>> top(static_cast<std::size_t>(NT));
  std::vector<int> words(static_cast<std::size_t>(NW));
  std::vector<double> mean;
  for (std::size_t t = 0; t < top.size(); ++t) {
    nextColumn(mean);
    top[t] = topOf(M, words, [&](int w) { return mean[static_cast<std::size_t>(w)]; });
  }
  return top;
}

std::string findCoherenceOptionsError(const FittedModel& model, const CoherenceOptions& options) {
  if (options.topWords < 2 || options.topWords > model.NW)
    return describe("topWords = ", options.topWords, " must lie in 2..NW = ", model.NW);
  return "";
}

TopicCoherence coherence(const FittedModel& model, const std::vector<NewDocument>& documents,
                         const CoherenceOptions& options) {
  throwIfError(findModelError(model));
  throwIfError(findCoherenceOptionsError(model, options));
  throwIfError(findDocumentError(model, documents, Labels::kIgnored));
  return coherenceOfTopWords(model.NW, model.classTopics, topWordsOf(model, options.topWords),
                             documents);
}

TopicCoherence coherenceOfTopWords(int NW, const std::vector<int>& classTopics,
                                   std::vector<std::vector<int>> topWords,
                                   const std::vector<NewDocument>& documents) {
  TopicCoherence result;
  result.topWords = std::move(topWords);
  const Postings postings(NW, result.topWords, documents);
  const double ND = static_cast<double>(documents.size());
  for (const std::vector<int>& words : result.topWords) {
    const PairMeans means = scoreTopic(words, postings, ND);
    result.umass.push_back(means.umass);
    result.npmi.push_back(means.npmi);
    result.pairsLeftOut.push_back(means.leftOut);
  }
  int begin = 0;
  for (int topics : classTopics) {
    result.blockUmass.push_back(meanOfScores(result.umass, begin, begin + topics));
    result.blockNpmi.push_back(meanOfScores(result.npmi, begin, begin + topics));
    begin += topics;
  }
  return result;
}

}  // namespace velmora::inference
