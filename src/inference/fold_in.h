// Topics of new documents (fold-in): Gibbs sampling of each document's
// topic assignments with the word distributions held fixed at each sample's
// PHI, over the open topics of the document's class with that class's
// alpha. Per document and model sample one chain: every token drawn once in
// order given the tokens before it, then burnIn sweeps, then `samples`
// sweeps, after each of which the document's proportions
// (n_k + alpha_k) / (n + sum alpha) join the mean. The result averages over
// the model's samples and the kept sweeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inference/fitted_model.h"
#include "inference/inference_defaults.h"
#include "inference/new_documents.h"
#include "inference/document_count.h"
#include "inference/stop_request.h"
#include "inference/thread_count.h"

namespace velmora::inference {

struct InferOptions {
  int burnIn = kDefaultFoldInBurnIn;     // sweeps of each chain before the first kept one, 0 or more
  int samples = kDefaultFoldInSamples;   // sweeps kept, 1 or more
  std::uint64_t seed = 1;  // the same model, documents and seed give the same bits
  int threads = kEveryProcessor;  // 1 or more, or kEveryProcessor; the results do not depend on it
  const StopRequest* stop = nullptr;  // the caller's, if it may stop the call
  DocumentCount* documentsDone = nullptr;  // the caller's, if it follows the call
};

struct InferResult {
  int NT = 0;
  // ND*NT: document d's proportion of topic t at d*NT + t, 0 outside its
  // class's open topics. A document without a known word gets its class's
  // prior mean, alpha_k / sum alpha.
  std::vector<double> docTopic;
  std::vector<int> knownTokens;    // per document: the tokens used
  std::vector<int> unknownTokens;  // per document: the tokens dropped
  long long unknownTotal = 0;
};

std::string findInferOptionsError(const InferOptions& options);

// Every document needs a class (label); throws InferenceError for a model,
// a document or an option that cannot be taken, before any work is done.
InferResult infer(const FittedModel& model, const std::vector<NewDocument>& documents,
                  const InferOptions& options);

}  // namespace velmora::inference
