#include "cli/write/topics_writer.h"

#include <cstdio>

#include "cli/write/text_file.h"

namespace velmora::cli {
namespace {

std::string topicHeading(int t, int block, const std::string& className) {
  std::string heading = "Topic " + std::to_string(t + 1) + ", block " +
                        std::to_string(block) + ", class \"" + className + "\"";
  if (block == 0) heading += " (shared)";
  return heading + "\n";
}

std::string wordLine(const std::string& word, double probability) {
  char number[32];
  std::snprintf(number, sizeof number, "%.6f", probability);
  return "  " + word + " " + number + "\n";
}

}  // namespace

void writeTopicsFile(const std::string& path, const std::vector<std::vector<WordProbability>>& topWords,
                     const LabelledCorpus& corpus, const ModelSetup& setup,
                     const std::vector<std::string>& topicNotes) {
  const std::vector<int> block = blockOfTopics(setup.classTopics);
  const int NT = static_cast<int>(block.size());
  std::string text;
  for (int t = 0; t < NT; ++t) {
    if (t > 0) text += "\n";
    const int b = block[static_cast<std::size_t>(t)];
    std::string heading = topicHeading(t, b, setup.classNames[static_cast<std::size_t>(b)]);
    if (static_cast<std::size_t>(t) < topicNotes.size() && !topicNotes[t].empty())
      heading.insert(heading.size() - 1, ", " + topicNotes[t]);
    text += heading;
    const auto& list = topWords[static_cast<std::size_t>(t)];
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kWordsPerTopic); ++i)
      text += wordLine(corpus.vocabulary[static_cast<std::size_t>(list[i].word)],
                       list[i].probability);
  }
  writeTextFile(path, text);
}

}  // namespace velmora::cli
