#include "cli/setup/corpus_warnings.h"

#include <unordered_map>
#include <vector>

namespace velmora::cli {
namespace {

constexpr const char* kBlanks = " \f\v";

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void warnAboutBlanks(const Document& document, Warnings& warnings) {
  const std::string& label = document.label;
  const std::size_t first = label.find_first_not_of(kBlanks);
  const std::size_t last = label.find_last_not_of(kBlanks);
  if (label.empty() || (first == 0 && last == label.size() - 1)) return;
  const std::string trimmed =
      first == std::string::npos ? "" : label.substr(first, last - first + 1);
  warnings.addOfKind("labels with leading or trailing blanks",
                     describe(document.origin) + ": the label " + quoted(label) +
                         " has leading or trailing blanks, which belong to it: it is "
                         "another label than " + quoted(trimmed));
}

}  // namespace

void warnAboutDocuments(const LabelledCorpus& corpus, Warnings& warnings) {
  std::unordered_map<std::string, const Document*> firstOfName;
  for (const Document& document : corpus.documents) {
    warnAboutBlanks(document, warnings);
    const auto [entry, isNew] = firstOfName.emplace(document.name, &document);
    if (!isNew)
      warnings.addOfKind("repeated document names",
                         describe(document.origin) + ": the document name " +
                             quoted(document.name) + " was given already at " +
                             describe(entry->second->origin));
  }
}

void warnAboutEmptyClasses(const LabelledCorpus& corpus, const ModelSetup& setup,
                           Warnings& warnings) {
  const std::size_t NC = setup.classNames.size();
  std::vector<const Document*> firstDocument(NC, nullptr);
  std::vector<char> hasTokens(NC, 0);
  for (std::size_t d = 0; d < corpus.documents.size(); ++d) {
    const auto c = static_cast<std::size_t>(setup.docClass[d]);
    if (firstDocument[c] == nullptr) firstDocument[c] = &corpus.documents[d];
  }
  for (int d : corpus.tokenDoc)
    hasTokens[static_cast<std::size_t>(setup.docClass[static_cast<std::size_t>(d)])] = 1;
  for (std::size_t c = 0; c < NC; ++c) {
    if (firstDocument[c] == nullptr || hasTokens[c]) continue;
    warnings.add("the class " + quoted(setup.classNames[c]) + " (its first document at " +
                 describe(firstDocument[c]->origin) +
                 ") has no tokens once the stopwords and the document-frequency limits are "
                 "applied: its documents' topics rest on alpha alone, and its own "
                 "block's alpha, which no token informs, keeps its starting value");
  }
}

}  // namespace velmora::cli
