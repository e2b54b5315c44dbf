#include "cli/top_words.h"

#include <algorithm>
#include <numeric>

namespace velmora::cli {

std::vector<int> topWords(const std::vector<double>& meanPhi, int NW, int t,
                          int count) {
  auto probability = [&](int w) {
    return meanPhi[static_cast<std::size_t>(t) * static_cast<std::size_t>(NW) +
                   static_cast<std::size_t>(w)];
  };
  std::vector<int> words(static_cast<std::size_t>(NW));
  std::iota(words.begin(), words.end(), 0);
  const auto top = words.begin() + std::min(count, NW);
  std::partial_sort(words.begin(), top, words.end(), [&](int a, int b) {
    if (probability(a) != probability(b)) return probability(a) > probability(b);
    return a < b;
  });
  words.erase(top, words.end());
  return words;
}

}  // namespace velmora::cli
