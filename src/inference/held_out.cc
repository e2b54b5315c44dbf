#include "inference/held_out.h"

#include <cmath>

#include "inference/document_threads.h"
#include "inference/inference_error.h"
#include "inference/whole_number_options.h"

namespace velmora::inference {

double HeldOutResult::perTokenLoglik() const {
  return totalTokens == 0 ? NAN : totalLoglik / static_cast<double>(totalTokens);
}

double HeldOutResult::perplexity() const { return std::exp(-perTokenLoglik()); }

std::vector<double> HeldOutResult::docPerTokenLoglik() const {
  std::vector<double> perToken(docLoglik.size());
  for (std::size_t d = 0; d < docLoglik.size(); ++d)
    perToken[d] = knownTokens[d] == 0 ? NAN : docLoglik[d] / knownTokens[d];
  return perToken;
}

std::string findHeldOutOptionsError(const HeldOutOptions& options) {
  const auto found = findOptionBelowLeast(options);
  return found ? wordingOf(*found, InferenceSpelling::kLibrary) : "";
}

double documentLoglik(const FittedModel& model, const ClassLayout& layout,
                      const std::vector<int>& knownWords, std::size_t d,
                      const HeldOutOptions& options, LikelihoodScratch& scratch) {
  const EstimatorSettings settings{options.particles, options.rejuvenatedPositions, true};
  DocumentGenerator random(options.seed, StreamPurpose::kLikelihood, d);
  scratch.sampleLoglik.clear();
  for (const std::vector<double>& phi : model.wordTopicSamples) {
    gatherRows(phi, model.NT, layout, knownWords, scratch.rows);
    scratch.sampleLoglik.push_back(leftToRightLoglik(scratch.rows,
                                                     static_cast<int>(knownWords.size()), layout,
                                                     settings, random, scratch.estimator));
  }
  return logMeanExp(scratch.sampleLoglik);
}

HeldOutResult heldOutLoglik(const FittedModel& model, const std::vector<NewDocument>& documents,
                            const HeldOutOptions& options) {
  throwIfError(findModelError(model));
  throwIfError(findHeldOutOptionsError(options));
  throwIfError(findDocumentError(model, documents, Labels::kRequired));

  std::vector<ClassLayout> layouts;
  for (int c = 0; c < model.NC(); ++c) layouts.push_back(layoutOf(model, c));
  HeldOutResult result;
  result.docLoglik.assign(documents.size(), 0.0);
  result.knownTokens.assign(documents.size(), 0);
  result.unknownTokens.assign(documents.size(), 0);
  forEachDocument<LikelihoodScratch>(
      documents.size(), options.threads, options.stop, options.documentsDone, [&](std::size_t d, LikelihoodScratch& scratch) {
        std::vector<int>& known = scratch.known;
        knownWordsOf(documents[d], known);
        result.docLoglik[d] =
            documentLoglik(model, layouts[documents[d].label], known, d, options, scratch);
        result.knownTokens[d] = static_cast<int>(known.size());
        result.unknownTokens[d] = static_cast<int>(documents[d].words.size() - known.size());
      });
  for (std::size_t d = 0; d < documents.size(); ++d) {
    result.totalLoglik += result.docLoglik[d];
    result.totalTokens += result.knownTokens[d];
    result.unknownTotal += result.unknownTokens[d];
  }
  return result;
}

}  // namespace velmora::inference
