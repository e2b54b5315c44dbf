// Held-out log-likelihood and perplexity of documents given a fitted model:
// for each document, the left-to-right estimate (left_to_right.h) under
// each sample of PHI over its class's open topics, averaged over the
// samples in probability space: log p(d) = log mean_s p_s(d). Each document
// is taken as independent of the others given the model; the total is the
// sum over documents, and the perplexity exp(-total / tokens) counts the
// known tokens only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inference/class_rows.h"
#include "inference/fitted_model.h"
#include "inference/inference_defaults.h"
#include "inference/left_to_right.h"
#include "inference/new_documents.h"
#include "inference/document_count.h"
#include "inference/stop_request.h"
#include "inference/thread_count.h"

namespace velmora::inference {

struct HeldOutOptions {
  // R = 20 and W = 10 by the spread of the demo corpus's held-out
  // chapters over seeds (sd of log p per chapter, one chapter's time): R =
  // 10, W = 20 1.51; R = 20, W = 10 1.37 at the same cost; R = 20, W = 20
  // 1.14 at twice; W = 0 with R = 160 1.61 at two thirds of it.
  int particles = kDefaultParticles;  // R, 1 or more
  // W, 0 or more; kEveryEarlierPosition: no bound
  int rejuvenatedPositions = kDefaultResampledPositions;
  std::uint64_t seed = 1;
  int threads = kEveryProcessor;  // 1 or more, or kEveryProcessor; the results do not depend on it
  const StopRequest* stop = nullptr;  // the caller's, if it may stop the call
  DocumentCount* documentsDone = nullptr;  // the caller's, if it follows the call
};

struct HeldOutResult {
  std::vector<double> docLoglik;   // per document: log p(document | model)
  std::vector<int> knownTokens;    // per document: the tokens used
  std::vector<int> unknownTokens;  // per document: the tokens dropped
  double totalLoglik = 0.0;        // docLoglik summed in document order
  long long totalTokens = 0;       // the known tokens
  long long unknownTotal = 0;

  double perTokenLoglik() const;   // totalLoglik / totalTokens (NaN without a token)
  double perplexity() const;       // exp(-perTokenLoglik())
  std::vector<double> docPerTokenLoglik() const;  // NaN for a document without a token
};

std::string findHeldOutOptionsError(const HeldOutOptions& options);

// Every document needs a class; throws InferenceError for a model, a
// document or an option that cannot be taken, before any work is done.
HeldOutResult heldOutLoglik(const FittedModel& model, const std::vector<NewDocument>& documents,
                            const HeldOutOptions& options);

// The pieces that class prediction shares: one document's log-likelihood
// under class `layout`, averaged over the model's samples, from the
// document's own stream (so that the estimate under its own class is the
// same bits in heldOutLoglik and predictClass).
struct LikelihoodScratch {
  std::vector<int> known;
  std::vector<double> rows;
  std::vector<double> sampleLoglik;
  EstimatorScratch estimator;
};

double documentLoglik(const FittedModel& model, const ClassLayout& layout,
                      const std::vector<int>& knownWords, std::size_t d,
                      const HeldOutOptions& options, LikelihoodScratch& scratch);

}  // namespace velmora::inference
