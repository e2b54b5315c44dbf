// Everything the front ends report of new documents in one call: each
// document's class posterior and predicted class (predictClass), its
// held-out log-likelihood, and (optionally) its topic proportions from the
// fold-in under its given or predicted class (infer). A document with a
// label gets log p(d | its class), the same bits as heldOutLoglik; one
// without gets the mixture over the candidate classes,
// log sum_c prior_c p(d | c).
#pragma once

#include <vector>

#include "inference/class_prediction.h"
#include "inference/fitted_model.h"
#include "inference/fold_in.h"
#include "inference/new_documents.h"

namespace velmora::inference {

struct AnalysisOptions {
  InferOptions foldIn;
  ClassPredictionOptions prediction;
  bool withTopics = true;
};

struct DocumentAnalysis {
  ClassPrediction prediction;
  std::vector<double> docLoglik;  // per document
  double totalLoglik = 0.0;       // in document order
  long long totalTokens = 0;      // known tokens
  std::vector<int> docClass;      // the given class, or the predicted one
  InferResult topics;             // with withTopics

  double perTokenLoglik() const;  // NaN without a token
  double perplexity() const;
};

std::string findAnalysisOptionsError(const FittedModel& model, const AnalysisOptions& options);

// Throws InferenceError for a model, a document or an option that cannot
// be taken, before any work is done.
DocumentAnalysis analyseDocuments(const FittedModel& model,
                                  const std::vector<NewDocument>& documents,
                                  const AnalysisOptions& options);

}  // namespace velmora::inference
