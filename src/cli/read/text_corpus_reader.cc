#include "cli/read/text_corpus_reader.h"

#include "cli/read/corpus_builder.h"
#include "cli/read/line_reader.h"

namespace velmora::cli {

LabelledCorpus readTextCorpus(const std::string& path,
                              const StopwordSet& stopwords, const WordRule& rule) {
  CorpusBuilder builder(stopwords, rule);
  builder.addFile(path);
  LineReader reader(path);
  std::string line;
  while (reader.next(line)) {
    if (isBlankLine(line)) continue;
    const std::size_t nameEnd = line.find('\t');
    const std::size_t labelEnd =
        nameEnd == std::string::npos ? nameEnd : line.find('\t', nameEnd + 1);
    if (labelEnd == std::string::npos)
      failAt(reader.location(),
             "expected \"name<TAB>label<TAB>text\" but found " +
                 std::string(nameEnd == std::string::npos ? "no tab"
                                                          : "only one tab"));
    builder.startDocument(line.substr(0, nameEnd),
                          line.substr(nameEnd + 1, labelEnd - nameEnd - 1), reader.location());
    builder.addText(std::string_view(line).substr(labelEnd + 1), reader.location());
  }
  return builder.take();
}

}  // namespace velmora::cli
