// The tokens of each word in each topic at the end of the run, from every
// token's word and final topic: the pairs that hold a token, with their
// counts, in order of topic and then of word.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::cli {

struct WordTopicCount {
  int topic;  // 0-based
  int word;   // 0-based
  int count;  // 1 or more
};

std::vector<WordTopicCount> countWordTopics(const std::vector<int>& tokenWord,
                                            const std::vector<int>& tokenTopic,
                                            std::size_t NW);

}  // namespace velmora::cli
