// The model's classes and their topic blocks, from the documents' labels.
// Class 0 is the shared class: its documents use the shared block only
// (by default the documents with the empty label or "-"). Every other
// label becomes a class, numbered 1, 2, ... in order of first appearance in
// the corpus, with its own block. A class's alpha vector holds the starting
// alpha on the shared block and on the class's own block and 0 elsewhere,
// so that its documents stay in their blocks.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

// The topics of each non-shared class: one count for every class, with
// overrides for named labels.
struct ClassTopicCounts {
  int everyClass = 0;
  std::vector<std::pair<std::string, int>> byLabel;
};

struct ModelOptions {
  std::optional<std::string> sharedLabel;  // none: "" and "-"
  int sharedTopics = 0;
  ClassTopicCounts classTopics;
  double alpha = 0.0;
};

struct ModelSetup {
  std::vector<std::string> classNames;  // class 0, the shared class, first
  std::vector<int> docClass;
  std::vector<int> classTopics;
  std::vector<std::vector<double>> classAlpha;
};

// Throws CliError for a label that has tokens but no open topic, for a
// --class-topics label that no document has, and for a model without
// topics; throws InputError (sampler/fit.h), as the sampler would, for a
// model whose NW*NT or ND*NT exceeds 2^31-1.
ModelSetup setUpModel(const LabelledCorpus& corpus, const ModelOptions& options);

// The block of each topic, that is the class whose topics it is among.
std::vector<int> blockOfTopics(const std::vector<int>& classTopics);

}  // namespace velmora::cli
