#include "cli/setup/model_setup.h"

#include <string>
#include <utility>
#include <vector>

#include "sampler/api/fit.h"

namespace velmora::cli {
namespace {

std::vector<std::string> labelsOf(const LabelledCorpus& corpus) {
  std::vector<std::string> labels;
  labels.reserve(corpus.documents.size());
  for (const Document& document : corpus.documents) labels.push_back(document.label);
  return labels;
}

[[noreturn]] void failWithClassWithoutTopics(const LabelledCorpus& corpus,
                                             const ClassSetupFinding& finding) {
  const SourceLocation& where = corpus.documents[finding.document].origin;
  if (finding.classNumber == 0)
    failAt(where, "the shared label \"" + finding.label +
                      "\" has tokens but the shared block has no topics "
                      "(give some with --shared-topics K)");
  failAt(where, "the label \"" + finding.label +
                    "\" has tokens but no topic: its block is empty "
                    "(--class-topics " + finding.label +
                    "=K) and so is the shared block (--shared-topics K)");
}

[[noreturn]] void fail(const LabelledCorpus& corpus, const ClassSetupFinding& finding) {
  switch (finding.fault) {
    case ClassSetupFault::kSharedLabelGivenTopics:
      throw CliError("--class-topics: \"" + finding.label +
                     "\" is the shared label, whose documents use the shared "
                     "block only; give the shared block's topics with "
                     "--shared-topics");
    case ClassSetupFault::kNoSuchLabel:
      throw CliError("--class-topics: no document has the label \"" + finding.label + "\"");
    case ClassSetupFault::kTooManyTopics:
      throw CliError("the model has " + std::to_string(finding.topics) +
                     " topics, more than 2^31-1");
    case ClassSetupFault::kNoTopics:
      throw CliError("the model has no topics: --shared-topics and "
                     "--class-topics are all 0");
    case ClassSetupFault::kWordTopicArrayTooLarge:
      throw InputError("NW*NT = " + std::to_string(finding.rows) + "*" +
                       std::to_string(finding.topics) + " exceeds 2^31-1");
    case ClassSetupFault::kDocTopicArrayTooLarge:
      throw InputError("ND*NT = " + std::to_string(finding.rows) + "*" +
                       std::to_string(finding.topics) + " exceeds 2^31-1");
    case ClassSetupFault::kClassWithoutTopics:
      break;
  }
  failWithClassWithoutTopics(corpus, finding);
}

}  // namespace

ModelSetup setUpModel(const LabelledCorpus& corpus, const ModelOptions& options) {
  ClassSetupOutcome outcome = setUpClasses(
      labelsOf(corpus), corpus.tokenDoc, static_cast<long long>(corpus.vocabulary.size()), options);
  if (outcome.finding) fail(corpus, *outcome.finding);
  return std::move(outcome.setup);
}

}  // namespace velmora::cli
