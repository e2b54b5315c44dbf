#include "cli/write/word_topic_counts_writer.h"

#include <algorithm>
#include <cstddef>

#include "cli/write/text_file.h"
#include "cli/write/word_topic_counts.h"

namespace velmora::cli {

void writeWordTopicCountsFile(const std::string& path, const LabelledCorpus& corpus,
                              const std::vector<int>& tokenTopic) {
  const std::size_t NW = corpus.vocabulary.size();
  std::vector<WordTopicCount> counts = countWordTopics(corpus.tokenWord, tokenTopic, NW);
  std::sort(counts.begin(), counts.end(), [](const WordTopicCount& a, const WordTopicCount& b) {
    if (a.word != b.word) return a.word < b.word;
    if (a.count != b.count) return a.count > b.count;
    return a.topic < b.topic;
  });
  TextFileStream file(path);
  std::size_t next = 0;
  for (std::size_t w = 0; w < NW; ++w) {
    std::string line = std::to_string(w) + " " + corpus.vocabulary[w];
    for (; next < counts.size() && counts[next].word == static_cast<int>(w); ++next)
      line += " " + std::to_string(counts[next].topic) + ":" + std::to_string(counts[next].count);
    file.write(line + "\n");
  }
  file.close();
}

}  // namespace velmora::cli
