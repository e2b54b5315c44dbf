#include "cli/read/vocabulary_reader.h"

#include <unordered_map>

#include "cli/read/line_reader.h"

namespace velmora::cli {

std::vector<std::string> readVocabulary(const std::string& path) {
  LineReader reader(path);
  std::vector<std::string> vocabulary;
  std::unordered_map<std::string, long> lineOfWord;
  std::string line;
  while (reader.next(line)) {
    const long lineNumber = reader.location().line;
    if (line.empty()) failAt(reader.location(), "empty word");
    const auto [entry, isNew] = lineOfWord.emplace(line, lineNumber);
    if (!isNew)
      failAt(reader.location(), "the word \"" + line +
                                    "\" is listed already on line " +
                                    std::to_string(entry->second));
    vocabulary.push_back(line);
  }
  return vocabulary;
}

}  // namespace velmora::cli
