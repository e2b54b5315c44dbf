#include "cli/read/labels_reader.h"

#include "cli/read/line_reader.h"

namespace velmora::cli {

std::vector<Document> readDocumentLabels(const std::string& path) {
  LineReader reader(path);
  std::vector<Document> documents;
  std::string line;
  while (reader.next(line)) {
    Document document;
    document.origin = reader.location();
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      document.name = std::to_string(documents.size() + 1);
      document.label = line;
    } else {
      document.name = line.substr(0, tab);
      document.label = line.substr(tab + 1);
      if (document.label.find('\t') != std::string::npos)
        failAt(reader.location(),
               "expected \"label\" or \"name<TAB>label\" but found more than "
               "one tab");
    }
    documents.push_back(std::move(document));
  }
  return documents;
}

std::vector<Document> unlabelledDocuments(long count, const SourceLocation& origin) {
  std::vector<Document> documents(static_cast<std::size_t>(count));
  for (long d = 0; d < count; ++d) {
    documents[static_cast<std::size_t>(d)].name = std::to_string(d + 1);
    documents[static_cast<std::size_t>(d)].origin = origin;
  }
  return documents;
}

}  // namespace velmora::cli
