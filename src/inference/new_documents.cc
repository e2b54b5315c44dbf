#include "inference/new_documents.h"

#include <cstddef>

#include "inference/inference_error.h"

namespace velmora::inference {

std::vector<NewDocument> documentsFromTokens(const std::vector<int>& tokenWord,
                                             const std::vector<int>& tokenDoc,
                                             const std::vector<int>& docClass) {
  if (tokenWord.size() != tokenDoc.size())
    throw InferenceError(describe("tokenWord has ", tokenWord.size(),
                                  " entries but tokenDoc has ", tokenDoc.size()));
  std::vector<NewDocument> documents(docClass.size());
  for (std::size_t d = 0; d < docClass.size(); ++d) documents[d].label = docClass[d];
  for (std::size_t j = 0; j < tokenDoc.size(); ++j) {
    const int d = tokenDoc[j];
    if (d < 0 || static_cast<std::size_t>(d) >= documents.size())
      throw InferenceError(describe("tokenDoc[", j, "] = ", d, " is outside 0..",
                                    static_cast<long long>(documents.size()) - 1));
    documents[d].words.push_back(tokenWord[j]);
  }
  return documents;
}

std::string findDocumentError(const FittedModel& model, const std::vector<NewDocument>& documents,
                              Labels labels) {
  for (std::size_t d = 0; d < documents.size(); ++d) {
    const NewDocument& document = documents[d];
    for (std::size_t i = 0; i < document.words.size(); ++i) {
      const int w = document.words[i];
      if (w != kUnknownWord && (w < 0 || w >= model.NW))
        return describe("document ", d, ", word ", i, ": ", w, " is outside 0..", model.NW - 1,
                        " (", kUnknownWord, " stands for a word the model does not know)");
    }
    const int c = document.label;
    if (labels == Labels::kIgnored) continue;
    if (c == kUnknownClass) {
      if (labels == Labels::kRequired) return describe("document ", d, " has no class");
      continue;
    }
    if (c < 0 || c >= model.NC())
      return describe("document ", d, ": class ", c, " is outside 0..", model.NC() - 1);
    if (!classTakesDocuments(model, c))
      return describe("document ", d, ": class ", c,
                      " has no open topic with a positive alpha, so it takes no document");
  }
  return "";
}

void knownWordsOf(const NewDocument& document, std::vector<int>& known) {
  known.clear();
  for (int w : document.words)
    if (w != kUnknownWord) known.push_back(w);
}

std::vector<NewDocument> withPredictedClasses(const std::vector<NewDocument>& documents,
                                              const std::vector<int>& predictedClass) {
  if (predictedClass.size() != documents.size())
    throw InferenceError(describe("predictedClass has ", predictedClass.size(),
                                  " entries but there are ", documents.size(), " documents"));
  std::vector<NewDocument> labelled = documents;
  for (std::size_t d = 0; d < labelled.size(); ++d)
    if (labelled[d].label == kUnknownClass) labelled[d].label = predictedClass[d];
  return labelled;
}

}  // namespace velmora::inference
