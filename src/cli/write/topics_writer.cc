#include "cli/write/topics_writer.h"

#include <cstdio>

#include "cli/write/text_file.h"

namespace velmora::cli {

void writeTopicsFile(const std::string& path, const std::vector<std::vector<WordProbability>>& topWords,
                     const LabelledCorpus& corpus, const ModelSetup& setup,
                     const std::vector<std::vector<double>>& classAlpha,
                     const std::vector<int>& topicCount, int wordsPerTopic,
                     const std::vector<std::string>& topicNotes,
                     const std::vector<std::string>& noteColumns) {
  const std::vector<int> block = blockOfTopics(setup.classTopics);
  const std::size_t NT = block.size();
  std::string text = "topic\tblock\tclass\talpha\ttokens\twords";
  for (const std::string& column : noteColumns) text += "\t" + column;
  text += "\n";
  char alpha[32];
  for (std::size_t t = 0; t < NT; ++t) {
    const std::size_t b = static_cast<std::size_t>(block[t]);
    std::snprintf(alpha, sizeof alpha, "%.6g", classAlpha[b][t]);
    text += std::to_string(t + 1) + "\t" + std::to_string(b) + "\t" + setup.classNames[b] +
            "\t" + alpha + "\t" + std::to_string(topicCount[t]) + "\t";
    const auto& list = topWords[t];
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(wordsPerTopic); ++i)
      text += (i > 0 ? " " : "") + corpus.vocabulary[static_cast<std::size_t>(list[i].word)];
    if (t < topicNotes.size() && !topicNotes[t].empty()) text += "\t" + topicNotes[t];
    text += "\n";
  }
  writeTextFile(path, text);
}

}  // namespace velmora::cli
