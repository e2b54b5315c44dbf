#include "cli/setup/model_setup.h"

#include <map>

#include "sampler/api/domain.h"
#include "sampler/api/fit.h"

namespace velmora::cli {
namespace {

bool isSharedLabel(const std::string& label, const ModelOptions& options) {
  if (options.sharedLabel) return label == *options.sharedLabel;
  return label.empty() || label == "-";
}

void assignClasses(const LabelledCorpus& corpus, const ModelOptions& options,
                   ModelSetup& setup) {
  setup.classNames.push_back(options.sharedLabel.value_or("-"));
  std::map<std::string, int> classOfLabel;
  for (const Document& document : corpus.documents) {
    int c = 0;
    if (!isSharedLabel(document.label, options)) {
      const auto [entry, isNew] = classOfLabel.emplace(
          document.label, static_cast<int>(setup.classNames.size()));
      if (isNew) setup.classNames.push_back(document.label);
      c = entry->second;
    }
    setup.docClass.push_back(c);
  }
}

void assignTopics(const ModelOptions& options, ModelSetup& setup) {
  const std::size_t NC = setup.classNames.size();
  setup.classTopics.assign(NC, options.classTopics.everyClass);
  setup.classTopics[0] = options.sharedTopics;
  for (const auto& [label, topics] : options.classTopics.byLabel) {
    if (isSharedLabel(label, options))
      throw CliError("--class-topics: \"" + label +
                     "\" is the shared label, whose documents use the shared "
                     "block only; give the shared block's topics with "
                     "--shared-topics");
    std::size_t c = 1;
    while (c < NC && setup.classNames[c] != label) ++c;
    if (c == NC)
      throw CliError("--class-topics: no document has the label \"" + label + "\"");
    setup.classTopics[c] = topics;
  }
  long long total = 0;
  for (int topics : setup.classTopics) total += topics;
  if (!domain::topicCountFits(total))
    throw CliError("the model has " + std::to_string(total) +
                   " topics, more than 2^31-1");
  if (total == 0)
    throw CliError("the model has no topics: --shared-topics and "
                   "--class-topics are all 0");
}

// Names the first line of a class that holds tokens but has no open topic.
void checkEveryClassCanDraw(const LabelledCorpus& corpus, const ModelSetup& setup) {
  const std::size_t NC = setup.classNames.size();
  std::vector<std::size_t> firstDocWithTokens(NC, corpus.documents.size());
  for (int d : corpus.tokenDoc) {
    std::size_t& first = firstDocWithTokens[static_cast<std::size_t>(
        setup.docClass[static_cast<std::size_t>(d)])];
    if (static_cast<std::size_t>(d) < first) first = static_cast<std::size_t>(d);
  }
  for (std::size_t c = 0; c < NC; ++c) {
    const bool holdsTokens = firstDocWithTokens[c] < corpus.documents.size();
    const long long open =
        domain::openTopicCount(setup.classTopics[0], setup.classTopics[c], static_cast<int>(c));
    if (!domain::tokensWithoutOpenTopic(holdsTokens, open)) continue;
    const SourceLocation& where = corpus.documents[firstDocWithTokens[c]].origin;
    if (c == 0)
      failAt(where, "the shared label \"" + setup.classNames[0] +
                        "\" has tokens but the shared block has no topics "
                        "(give some with --shared-topics K)");
    failAt(where, "the label \"" + setup.classNames[c] +
                      "\" has tokens but no topic: its block is empty "
                      "(--class-topics " + setup.classNames[c] +
                      "=K) and so is the shared block (--shared-topics K)");
  }
}

// The sampler's count arrays hold NW*NT and ND*NT ints; a model beyond
// that is refused here, as the sampler would refuse it, before the NT-long
// alpha vectors are made.
void checkCountArraySizes(const LabelledCorpus& corpus, const ModelSetup& setup) {
  long long NT = 0;
  for (int topics : setup.classTopics) NT += topics;
  const long long NW = static_cast<long long>(corpus.vocabulary.size());
  const long long ND = static_cast<long long>(corpus.documents.size());
  if (!domain::countArrayFits(NW, NT))
    throw InputError("NW*NT = " + std::to_string(NW) + "*" + std::to_string(NT) +
                     " exceeds 2^31-1");
  if (!domain::countArrayFits(ND, NT))
    throw InputError("ND*NT = " + std::to_string(ND) + "*" + std::to_string(NT) +
                     " exceeds 2^31-1");
}

void assignAlpha(double alpha, ModelSetup& setup) {
  const std::size_t NC = setup.classTopics.size();
  int NT = 0;
  std::vector<int> blockStart;
  for (int topics : setup.classTopics) {
    blockStart.push_back(NT);
    NT += topics;
  }
  setup.classAlpha.assign(NC, std::vector<double>(static_cast<std::size_t>(NT), 0.0));
  for (std::size_t c = 0; c < NC; ++c) {
    std::vector<double>& vector = setup.classAlpha[c];
    for (int t = 0; t < setup.classTopics[0]; ++t) vector[static_cast<std::size_t>(t)] = alpha;
    if (c == 0) continue;
    for (int t = blockStart[c]; t < blockStart[c] + setup.classTopics[c]; ++t)
      vector[static_cast<std::size_t>(t)] = alpha;
  }
}

}  // namespace

std::vector<int> blockOfTopics(const std::vector<int>& classTopics) {
  std::vector<int> block;
  for (std::size_t c = 0; c < classTopics.size(); ++c)
    block.insert(block.end(), static_cast<std::size_t>(classTopics[c]), static_cast<int>(c));
  return block;
}

ModelSetup setUpModel(const LabelledCorpus& corpus, const ModelOptions& options) {
  ModelSetup setup;
  assignClasses(corpus, options, setup);
  assignTopics(options, setup);
  checkCountArraySizes(corpus, setup);
  checkEveryClassCanDraw(corpus, setup);
  assignAlpha(options.alpha, setup);
  return setup;
}

}  // namespace velmora::cli
