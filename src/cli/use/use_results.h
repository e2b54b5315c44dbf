// What `velmora infer` and `velmora evaluate` compute for the new
// documents: each document's class posterior and predicted class, its
// held-out log-likelihood (under its given class, or for a document whose
// class is predicted the mixture over the classes, log sum_c prior_c
// p(d | c)), and for infer the topic proportions under the given or
// predicted class.
#pragma once

#include <vector>

#include "cli/use/new_corpus.h"
#include "cli/use/use_options.h"
#include "inference/inference.h"

namespace velmora::cli {

struct UseResults {
  inference::ClassPrediction prediction;
  std::vector<double> docLoglik;  // per document
  double totalLoglik = 0.0;       // in document order
  long long totalTokens = 0;      // known tokens
  std::vector<int> docClass;      // the given class, or the predicted one
  inference::InferResult topics;  // infer only

  double perTokenLoglik() const;
  double perplexity() const;
};

inference::HeldOutOptions estimatorOptions(const UseOptions& options);

// Throws InferenceError for options the inference cannot take.
UseResults computeUseResults(const inference::FittedModel& model, const NewCorpus& corpus,
                             const UseOptions& options, bool withTopics);

}  // namespace velmora::cli
