#include "cli/write/doc_topics_writer.h"

#include <cmath>
#include <cstdio>

#include "cli/write/text_file.h"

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

void writeDocTopicsFile(const std::string& path,
                        const std::vector<std::vector<double>>& thetaSamples,
                        const LabelledCorpus& corpus, const ModelSetup& setup) {
  std::size_t NT = 0;
  for (int topics : setup.classTopics) NT += static_cast<std::size_t>(topics);
  const std::size_t ND = corpus.documents.size();
  const double count = static_cast<double>(thetaSamples.size());
  TextFileStream file(path);
  std::string row = "document,class";
  for (std::size_t t = 0; t < NT; ++t) row += ",topic" + std::to_string(t + 1);
  file.write(row + "\n");
  char number[32];
  for (std::size_t d = 0; d < ND; ++d) {
    row = csvField(corpus.documents[d].name) + "," +
          csvField(setup.classNames[static_cast<std::size_t>(setup.docClass[d])]);
    for (std::size_t t = 0; t < NT; ++t) {
      double mean = 0.0;
      for (const std::vector<double>& sample : thetaSamples) mean += sample[t * ND + d];
      mean /= count;
      // A document whose proportions rest on a NaN alpha (a class
      // without tokens) has none: NA, as R and pandas read a missing value.
      if (std::isfinite(mean)) {
        std::snprintf(number, sizeof number, ",%.6f", mean);
        row += number;
      } else {
        row += ",NA";
      }
    }
    file.write(row + "\n");
  }
  file.close();
}

}  // namespace velmora::cli
