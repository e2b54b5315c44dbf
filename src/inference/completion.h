// Held-out evaluation by document completion, the same for any model: each
// document's known words are split by position, the even positions (0, 2,
// 4, ...) are folded in (infer, fold_in.h) and the odd ones scored under
// the topic proportions so found,
//   log sum_t theta(d, t) phi(w, t),
// with phi the mean of the model's samples. A document of one known word
// is folded in and scores nothing.
#pragma once

#include <vector>

#include "inference/fitted_model.h"
#include "inference/fold_in.h"
#include "inference/new_documents.h"

namespace velmora::inference {

struct CompletionScore {
  double loglik = 0.0;          // over the scored tokens, in document and position order
  long long scoredTokens = 0;   // the odd positions
  long long foldedTokens = 0;   // the even positions
  double perTokenLoglik() const;  // NaN without a scored token
  double perplexity() const;      // exp(-perTokenLoglik())
};

// Every document needs a class (label); throws InferenceError for a model,
// a document or an option that cannot be taken, before any work is done.
CompletionScore scoreCompletion(const FittedModel& model,
                                const std::vector<NewDocument>& documents,
                                const InferOptions& foldIn);

}  // namespace velmora::inference
