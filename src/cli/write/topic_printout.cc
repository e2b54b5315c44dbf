#include "cli/write/topic_printout.h"

#include <string>


namespace velmora::cli {

void printTopicsByClass(std::FILE* output, const std::vector<std::vector<WordProbability>>& topWords,
                        const LabelledCorpus& corpus, const ModelSetup& setup,
                        int wordsPerTopic) {
  std::fprintf(output, "\nTop words of each topic, by class:\n");
  int t = 0;
  for (std::size_t c = 0; c < setup.classTopics.size(); ++c) {
    if (setup.classTopics[c] == 0) continue;
    std::fprintf(output, "\n%s \"%s\"\n", c == 0 ? "Shared block, class" : "Class",
                 setup.classNames[c].c_str());
    for (int k = 0; k < setup.classTopics[c]; ++k, ++t) {
      std::string words;
      const auto& list = topWords[static_cast<std::size_t>(t)];
      for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(wordsPerTopic); ++i)
        words += " " + corpus.vocabulary[static_cast<std::size_t>(list[i].word)];
      std::fprintf(output, "  topic %2d:%s\n", t + 1, words.c_str());
    }
  }
  std::fflush(output);
}

}  // namespace velmora::cli
