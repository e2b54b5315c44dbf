/*
 * Writes a weight for every pair of topic and word by walking all pairs in order alongside the
 * list of counts that exist, which avoids a full table of counts.
 */
#include "cli/write/topic_word_weights_writer.h"

#include <charconv>
#include <cstddef>

#include "cli/write/text_file.h"
#include "cli/write/word_topic_counts.h"

namespace velmora::cli {
namespace {

// The shortest text that reads back as the same double.
std::string shortest(double value) {
  // The longest shortest form of a double has 24 characters, so the buffer suffices.
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

}  // namespace

void writeTopicWordWeightsFile(const std::string& path, const LabelledCorpus& corpus, int NT,
                               const std::vector<int>& tokenTopic, double beta) {
  const std::size_t NW = corpus.vocabulary.size();
  const std::vector<WordTopicCount> counts = countWordTopics(corpus.tokenWord, tokenTopic, NW);
  // Formatted once, since every pair without tokens has this same weight.
  const std::string betaOnly = shortest(beta);
  TextFileStream file(path);
  std::size_t next = 0;
  for (int t = 0; t < NT; ++t) {
    const std::string topic = std::to_string(t) + "\t";
    for (std::size_t w = 0; w < NW; ++w) {
      // next moves on only at a match, so counts must be ordered by topic, then word. With beta
      // 0.5, a count of 3 gives "3.5" and no entry gives "0.5".
      const bool held = next < counts.size() && counts[next].topic == t &&
                        counts[next].word == static_cast<int>(w);
      const std::string weight = held ? shortest(beta + counts[next].count) : betaOnly;
      if (held) ++next;
      file.write(topic + corpus.vocabulary[w] + "\t" + weight + "\n");
    }
  }
  file.close();
}

}  // namespace velmora::cli
