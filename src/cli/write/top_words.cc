#include "cli/write/top_words.h"

#include <algorithm>
#include <cstddef>
#include <numeric>


namespace velmora::cli {
namespace {

std::vector<WordProbability> topWordsOfColumn(const std::vector<double>& meanColumn,
                                              int count) {
  const int NW = static_cast<int>(meanColumn.size());
  auto probability = [&](int w) { return meanColumn[static_cast<std::size_t>(w)]; };
  std::vector<int> words(static_cast<std::size_t>(NW));
  std::iota(words.begin(), words.end(), 0);
  const auto top = words.begin() + std::min(count, NW);
  std::partial_sort(words.begin(), top, words.end(), [&](int a, int b) {
    if (probability(a) != probability(b)) return probability(a) > probability(b);
    return a < b;
  });
  std::vector<WordProbability> list;
  for (auto w = words.begin(); w != top; ++w) list.push_back({*w, probability(*w)});
  return list;
}

}  // namespace

std::vector<std::vector<WordProbability>> topWordsOfTopics(const TopicSamples& phi, int count) {
  std::vector<std::vector<WordProbability>> lists;
  TopicSamples::MeanColumns columns = phi.meanColumns();
  std::vector<double> column;
  for (std::size_t t = 0; t < phi.topics(); ++t) {
    columns.next(column);
    lists.push_back(topWordsOfColumn(column, count));
  }
  return lists;
}

}  // namespace velmora::cli
