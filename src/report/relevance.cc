#include "report/relevance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <queue>

namespace velmora::report {
namespace {

constexpr int kLambdaSteps = 100;  // lambda = 0, 1/100, ..., 1

bool containsWord(const std::vector<int>& sortedWords, int word) {
  return std::binary_search(sortedWords.begin(), sortedWords.end(), word);
}

}  // namespace

RelevanceCandidates::RelevanceCandidates(const std::vector<std::int64_t>& wordCount,
                                         int barWords)
    : barWords_(barWords), logShare_(wordCount.size(), 0.0), hasTokens_(wordCount.size(), 0) {
  const double tokens =
      static_cast<double>(std::accumulate(wordCount.begin(), wordCount.end(), std::int64_t{0}));
  for (std::size_t w = 0; w < wordCount.size(); ++w) {
    if (wordCount[w] <= 0) continue;
    logShare_[w] = std::log(static_cast<double>(wordCount[w]) / tokens);
    hasTokens_[w] = 1;
    rarest_.push_back(static_cast<int>(w));
  }
  std::stable_sort(rarest_.begin(), rarest_.end(),
                   [&](int a, int b) { return wordCount[static_cast<std::size_t>(a)] <
                                              wordCount[static_cast<std::size_t>(b)]; });
}

// The words above the floor, and the barWords rarest floor words: the
// floor words share phi, so among them the rarer beats the commoner in
// both terms of the relevance, and no other floor word can reach the bars.
std::vector<RelevanceCandidates::Scored> RelevanceCandidates::pool(
    const SparseTopic& topic) const {
  std::vector<Scored> words;
  for (std::size_t i = 0; i < topic.word.size(); ++i) {
    const auto w = static_cast<std::size_t>(topic.word[i]);
    if (topic.probability[i] > 0.0 && hasTokens_[w])
      words.push_back({topic.word[i], topic.logProbability[i],
                       topic.logProbability[i] - logShare_[w]});
  }
  if (!(topic.floor > 0.0)) return words;
  std::size_t floorWords = 0;
  for (int w : rarest_) {
    if (floorWords == static_cast<std::size_t>(barWords_) || floorWords == topic.floorWords) break;
    if (containsWord(topic.word, w)) continue;
    words.push_back({w, topic.logFloor, topic.logFloor - logShare_[static_cast<std::size_t>(w)]});
    ++floorWords;
  }
  return words;
}

// The words that fewer than barWords others beat in both log phi and log
// lift: a word that barWords others beat in both is below them for every
// lambda between 0 and 1.
std::vector<RelevanceCandidates::Scored> RelevanceCandidates::undominated(
    std::vector<Scored> words) const {
  std::sort(words.begin(), words.end(), [](const Scored& a, const Scored& b) {
    return a.logPhi != b.logPhi ? a.logPhi > b.logPhi : a.word < b.word;
  });
  // The barWords largest lifts among the words before this one.
  std::priority_queue<double, std::vector<double>, std::greater<double>> largestLifts;
  std::vector<Scored> kept;
  for (const Scored& word : words) {
    const bool beaten = static_cast<int>(largestLifts.size()) == barWords_ &&
                        largestLifts.top() >= word.logLift;
    if (!beaten) kept.push_back(word);
    largestLifts.push(word.logLift);
    if (static_cast<int>(largestLifts.size()) > barWords_) largestLifts.pop();
  }
  return kept;
}

std::vector<int> RelevanceCandidates::of(const SparseTopic& topic) const {
  const std::vector<Scored> words = undominated(pool(topic));
  const std::size_t top = std::min(words.size(), static_cast<std::size_t>(barWords_));
  std::vector<char> chosen(words.size(), 0);
  std::vector<std::size_t> order(words.size());
  std::vector<double> relevance(words.size());
  for (int step = 0; step <= kLambdaSteps; ++step) {
    const double lambda = step / static_cast<double>(kLambdaSteps);
    for (std::size_t i = 0; i < words.size(); ++i)
      relevance[i] = lambda * words[i].logPhi + (1.0 - lambda) * words[i].logLift;
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(top),
                      order.end(), [&](std::size_t a, std::size_t b) {
                        return relevance[a] != relevance[b] ? relevance[a] > relevance[b]
                                                            : words[a].word < words[b].word;
                      });
    for (std::size_t k = 0; k < top; ++k) chosen[order[k]] = 1;
  }
  // words is already by falling phi, equal ones by word number.
  std::vector<int> candidates;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (chosen[i]) candidates.push_back(words[i].word);
  return candidates;
}

}  // namespace velmora::report
