/*
 * Splits each non-blank line into name, label and text and passes them to a CorpusBuilder, one
 * document per line.
 */
#include "cli/read/mallet_corpus_reader.h"

#include <string_view>

#include "cli/read/corpus_builder.h"
#include "cli/read/line_reader.h"

namespace velmora::cli {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSeparator(char c) { return isBlank(c) || c == ','; }

// The next run of characters that are not blanks, from position at; at is
// left after the blanks and commas that follow it.
std::string_view nextField(std::string_view line, std::size_t& at) {
  // Blanks end a field but a comma does not, so "d1,x" is one field. "d1 , sport the match" gives
  // "d1" with at 5, then "sport" with at 11.
  const std::size_t start = at;
  while (at < line.size() && !isBlank(line[at])) ++at;
  const std::string_view field = line.substr(start, at - start);
  while (at < line.size() && isSeparator(line[at])) ++at;
  return field;
}

}  // namespace

LabelledCorpus readMalletCorpus(const std::string& path, const StopwordSet& stopwords,
                                const WordRule& rule) {
  CorpusBuilder builder(stopwords, rule);
  builder.addFile(path);
  LineReader reader(path);
  std::string line;
  while (reader.next(line)) {
    if (isBlankLine(line)) continue;
    // line[0] exists, since an empty line counts as blank and was skipped.
    if (isBlank(line[0]))
      failAt(reader.location(),
             "expected \"name label text\" but the line starts with a blank, so it has no name");
    std::size_t at = 0;
    const std::string_view text(line);
    const std::string_view name = nextField(text, at);
    const std::string_view label = nextField(text, at);
    builder.startDocument(std::string(name), std::string(label), reader.location());
    // After a name alone, at equals the line's length and substr gives empty text, so the document
    // is kept with no tokens.
    builder.addText(text.substr(at), reader.location());
  }
  return builder.take();
}

}  // namespace velmora::cli
