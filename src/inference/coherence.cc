#include "inference/coherence.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "inference/inference_error.h"

namespace velmora::inference {
namespace {

// The documents holding each word of interest, in ascending order.
class Postings {
 public:
  Postings(int NW, const std::vector<std::vector<int>>& topWords,
           const std::vector<NewDocument>& documents)
      : slot_(NW, -1) {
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
  }

  long long documentsWith(int w) const { return static_cast<long long>(lists_[slot_[w]].size()); }

  long long documentsWithBoth(int v, int u) const {
    const std::vector<int>& a = lists_[slot_[v]];
    const std::vector<int>& b = lists_[slot_[u]];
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

 private:
  std::vector<int> slot_;
  std::vector<std::vector<int>> lists_;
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
