/*
 * Turns the documents' labels and the topic options into class numbers, topic blocks and starting
 * alpha vectors. setUpClasses passes one ModelSetup through the steps in a fixed order: classes
 * are numbered first, because topic counts are looked up by class name, and the later checks read
 * those counts. The first finding stops the steps after it, so the alpha vectors are built only
 * for a set-up that passed every check.
 */
#include "sampler/api/class_setup.h"

#include <map>

#include "sampler/api/domain.h"

namespace velmora {
namespace {

void assignClasses(const std::vector<std::string>& labels, const ModelOptions& options,
                   ModelSetup& setup) {
  // Class 0 takes its place before any document is read, so classNames.size() is the next free
  // number throughout the loop and the first new label gets 1.
  setup.classNames.push_back(options.sharedLabel.value_or(kSharedClassName));
  std::map<std::string, int> classOfLabel;
  setup.docClass.reserve(labels.size());
  for (const std::string& label : labels) {
    int c = 0;
    if (!isSharedLabel(label, options.sharedLabel)) {
      // emplace leaves an existing entry alone and returns it, so a repeated label keeps its first
      // number. With no shared label named, the labels a, -, b, a give docClass 1, 0, 2, 1.
      const auto [entry, isNew] =
          classOfLabel.emplace(label, static_cast<int>(setup.classNames.size()));
      if (isNew) setup.classNames.push_back(label);
      c = entry->second;
    }
    setup.docClass.push_back(c);
  }
}

std::optional<ClassSetupFinding> assignTopics(const ModelOptions& options, ModelSetup& setup) {
  const std::size_t NC = setup.classNames.size();
  setup.classTopics.assign(NC, options.classTopics.everyClass);
  setup.classTopics[0] = options.sharedTopics;
  // Overrides are applied in list order after the common count, so the last one for a repeated
  // label wins.
  for (const auto& [label, topics] : options.classTopics.byLabel) {
    if (isSharedLabel(label, options.sharedLabel))
      return ClassSetupFinding{ClassSetupFault::kSharedLabelGivenTopics, label};
    std::size_t c = 1;
    while (c < NC && setup.classNames[c] != label) ++c;
    if (c == NC) return ClassSetupFinding{ClassSetupFault::kNoSuchLabel, label};
    setup.classTopics[c] = topics;
  }
  // Summed in 64 bits, since int counts that each fit can pass 2^31-1 together; the limit is
  // tested on the full total.
  long long total = 0;
  for (int topics : setup.classTopics) total += topics;
  if (!domain::topicCountFits(total))
    return ClassSetupFinding{ClassSetupFault::kTooManyTopics, "", 0, 0, total};
  if (total == 0) return ClassSetupFinding{ClassSetupFault::kNoTopics, ""};
  return std::nullopt;
}

// The sampler's count arrays hold NW*NT and ND*NT ints; a model beyond
// that is refused here, as the sampler would refuse it, before the NT-long
// alpha vectors are made.
std::optional<ClassSetupFinding> findCountArrayFault(long long NW, long long ND,
                                                     const ModelSetup& setup) {
  // assignTopics has already held this total to the int range.
  long long NT = 0;
  for (int topics : setup.classTopics) NT += topics;
  if (!domain::countArrayFits(NW, NT))
    return ClassSetupFinding{ClassSetupFault::kWordTopicArrayTooLarge, "", 0, 0, NT, NW};
  if (!domain::countArrayFits(ND, NT))
    return ClassSetupFinding{ClassSetupFault::kDocTopicArrayTooLarge, "", 0, 0, NT, ND};
  return std::nullopt;
}

// The first class that holds tokens but has no open topic, with its first
// document that holds tokens.
std::optional<ClassSetupFinding> findClassWithoutTopics(const std::vector<int>& tokenDoc,
                                                        const ModelSetup& setup) {
  const std::size_t NC = setup.classNames.size();
  const std::size_t ND = setup.docClass.size();
  // ND stands for "no token seen yet", as document numbers end at ND-1. Each entry of tokenDoc
  // must be in 0..ND-1, because it indexes docClass directly.
  std::vector<std::size_t> firstDocWithTokens(NC, ND);
  for (int d : tokenDoc) {
    std::size_t& first =
        firstDocWithTokens[static_cast<std::size_t>(setup.docClass[static_cast<std::size_t>(d)])];
    // Takes the lowest document number, not the first one met, so tokens may come in any order:
    // documents 3 then 1 of one class leave 1.
    if (static_cast<std::size_t>(d) < first) first = static_cast<std::size_t>(d);
  }
  for (std::size_t c = 0; c < NC; ++c) {
    const bool holdsTokens = firstDocWithTokens[c] < ND;
    const long long open =
        domain::openTopicCount(setup.classTopics[0], setup.classTopics[c], static_cast<int>(c));
    if (!domain::tokensWithoutOpenTopic(holdsTokens, open)) continue;
    return ClassSetupFinding{ClassSetupFault::kClassWithoutTopics, setup.classNames[c],
                             static_cast<int>(c), firstDocWithTokens[c]};
  }
  return std::nullopt;
}

}  // namespace

bool isSharedLabel(const std::string& label, const std::optional<std::string>& sharedLabel) {
  if (sharedLabel) return label == *sharedLabel;
  return label.empty() || label == kSharedClassName;
}

ClassSetupOutcome setUpClasses(const std::vector<std::string>& labels,
                               const std::vector<int>& tokenDoc, long long NW,
                               const ModelOptions& options) {
  ClassSetupOutcome outcome;
  ModelSetup& setup = outcome.setup;
  assignClasses(labels, options, setup);
  outcome.finding = assignTopics(options, setup);
  // The count arrays are checked before the alpha vectors exist, as those take NC*NT doubles.
  if (!outcome.finding)
    outcome.finding = findCountArrayFault(NW, static_cast<long long>(labels.size()), setup);
  if (!outcome.finding) outcome.finding = findClassWithoutTopics(tokenDoc, setup);
  if (!outcome.finding) setup.classAlpha = startingClassAlpha(setup.classTopics, options.alpha);
  return outcome;
}

std::vector<std::vector<double>> startingClassAlpha(const std::vector<int>& classTopics,
                                                    double alpha) {
  const std::size_t NC = classTopics.size();
  if (NC == 0) return {};
  // An int is enough for totals that passed assignTopics; another caller must keep the sum within
  // the int range itself.
  int NT = 0;
  std::vector<int> blockStart;
  for (int topics : classTopics) {
    blockStart.push_back(NT);
    NT += topics;
  }
  // Topics are numbered block after block. For classTopics 2, 3, 1 the blocks start at 0, 2 and 5
  // and NT is 6: class 1 has alpha on topics 0 to 4, class 2 on 0, 1 and 5.
  std::vector<std::vector<double>> classAlpha(NC,
                                              std::vector<double>(static_cast<std::size_t>(NT), 0.0));
  for (std::size_t c = 0; c < NC; ++c) {
    std::vector<double>& vector = classAlpha[c];
    for (int t = 0; t < classTopics[0]; ++t) vector[static_cast<std::size_t>(t)] = alpha;
    // Class 0's own block is the shared block, which is already filled.
    if (c == 0) continue;
    for (int t = blockStart[c]; t < blockStart[c] + classTopics[c]; ++t)
      vector[static_cast<std::size_t>(t)] = alpha;
  }
  return classAlpha;
}

}  // namespace velmora
