#include "cli/write/word_topic_counts.h"

#include <algorithm>
#include <cstdint>

namespace velmora::cli {

std::vector<WordTopicCount> countWordTopics(const std::vector<int>& tokenWord,
                                            const std::vector<int>& tokenTopic,
                                            std::size_t NW) {
  // One key a token, topic * NW + word, sorted: each run of equal keys is
  // one pair's count. 8 bytes a token, where a dense table of NT * NW
  // counts could be far larger than the corpus.
  std::vector<std::uint64_t> keys(tokenWord.size());
  for (std::size_t j = 0; j < keys.size(); ++j)
    keys[j] = static_cast<std::uint64_t>(tokenTopic[j]) * NW +
              static_cast<std::uint64_t>(tokenWord[j]);
  std::sort(keys.begin(), keys.end());
  std::vector<WordTopicCount> counts;
  for (std::size_t j = 0; j < keys.size();) {
    std::size_t end = j;
    while (end < keys.size() && keys[end] == keys[j]) ++end;
    counts.push_back({static_cast<int>(keys[j] / NW), static_cast<int>(keys[j] % NW),
                      static_cast<int>(end - j)});
    j = end;
  }
  return counts;
}

}  // namespace velmora::cli
