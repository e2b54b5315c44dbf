#include "cli/doc_topics_writer.h"

#include <cstdio>

#include "cli/text_file.h"

namespace velmora::cli {
namespace {

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void writeDocTopicsFile(const std::string& path, const std::vector<double>& meanTheta,
                        const LabelledCorpus& corpus, const ModelSetup& setup) {
  std::size_t NT = 0;
  for (int topics : setup.classTopics) NT += static_cast<std::size_t>(topics);
  std::string text = "document,class";
  for (std::size_t t = 0; t < NT; ++t) text += ",topic" + std::to_string(t + 1);
  text += "\n";
  char number[32];
  for (std::size_t d = 0; d < corpus.documents.size(); ++d) {
    text += csvField(corpus.documents[d].name) + "," +
            csvField(setup.classNames[static_cast<std::size_t>(setup.docClass[d])]);
    for (std::size_t t = 0; t < NT; ++t) {
      // meanTheta is column-major: document d, topic t at t*ND + d.
      std::snprintf(number, sizeof number, ",%.6f",
                    meanTheta[t * corpus.documents.size() + d]);
      text += number;
    }
    text += "\n";
  }
  writeTextFile(path, text);
}

}  // namespace velmora::cli
