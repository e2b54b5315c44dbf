// The model's classes and their topic blocks, from the documents' labels.
// Class 0 is the shared class: its documents use the shared block only
// (by default the documents with the empty label or "-"). Every other
// label becomes a class, numbered 1, 2, ... in order of first appearance in
// the corpus, with its own block. A class's alpha vector holds the starting
// alpha on the shared block and on the class's own block and 0 elsewhere,
// so that its documents stay in their blocks.
//
// What is wrong with a set-up is a plain finding; each front end words it
// in its own spelling of the options (--class-topics, class_topics=).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sampler/api/topic_blocks.h"

namespace velmora {

// The name of the shared class where no label is named for it.
inline constexpr const char* kSharedClassName = "-";

// Whether label names the shared class: sharedLabel where one is named,
// else the empty label and "-".
bool isSharedLabel(const std::string& label, const std::optional<std::string>& sharedLabel);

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

// Why a set-up cannot be made.
enum class ClassSetupFault {
  kSharedLabelGivenTopics,  // label: a topic count named the shared label
  kNoSuchLabel,             // label: a topic count names a label no document has
  kTooManyTopics,           // topics: more than 2^31-1 in all
  kNoTopics,                // every block is empty
  kWordTopicArrayTooLarge,  // NW*NT passes 2^31-1
  kDocTopicArrayTooLarge,   // ND*NT passes 2^31-1
  kClassWithoutTopics,      // classNumber, document: a class holds tokens, no open topic
};

struct ClassSetupFinding {
  ClassSetupFault fault;
  std::string label;          // the label, or the class's name
  int classNumber = 0;        // kClassWithoutTopics: the class
  std::size_t document = 0;   // kClassWithoutTopics: its first document with tokens
  long long topics = 0;       // NT (or the total, for kTooManyTopics)
  long long rows = 0;         // NW or ND, for the array faults
};

struct ClassSetupOutcome {
  ModelSetup setup;                         // whole only where there is no finding
  std::optional<ClassSetupFinding> finding;
};

// The set-up of ND = labels.size() documents over NW words, whose tokens
// are in the documents tokenDoc gives, checked in this order: the topic
// counts, the count arrays' sizes, a class with tokens but no open topic.
ClassSetupOutcome setUpClasses(const std::vector<std::string>& labels,
                               const std::vector<int>& tokenDoc, long long NW,
                               const ModelOptions& options);

// Each class's starting alpha vector: alpha on the shared block and on the
// class's own block, 0 elsewhere.
std::vector<std::vector<double>> startingClassAlpha(const std::vector<int>& classTopics,
                                                    double alpha);

}  // namespace velmora
