// Class prediction for documents without a label: for each candidate class
// c, log p(document | c) by the held-out estimator over c's open topics and
// alpha (held_out.h; every class from the document's same stream, so that
// the classes are compared on common random numbers), then the posterior
// over the classes, prior_c p(document | c) normalised. Or, by choice, the
// fast approximation of fold_in_prediction.h in place of the estimator:
// one fold-in chain over every topic and each class's score from the
// topics it sampled.
#pragma once

#include <string>
#include <vector>

#include "inference/fitted_model.h"
#include "inference/fold_in_prediction.h"
#include "inference/held_out.h"
#include "inference/new_documents.h"

namespace velmora::inference {

enum class ClassPrior {
  // In proportion to the model's training documents of each class
  // (FittedModel::classDocuments, which must be given).
  kTrainingFrequencies,
  // Equal over the classes that had training documents, or over every
  // class where the model does not say.
  kUniform,
};

enum class ClassPredictor {
  kLeftToRight,  // log p(d | c) by the held-out estimator for every class
  kFoldIn,       // the fast approximation: classLoglik holds its scores
};

struct ClassPredictionOptions {
  // The estimator's settings; its seed, threads, stop and count serve
  // either predictor.
  HeldOutOptions estimator;
  ClassPrior prior = ClassPrior::kTrainingFrequencies;
  ClassPredictor predictor = ClassPredictor::kLeftToRight;
  FoldInPredictionSettings foldIn;  // the fast predictor's chain
};

// The candidates are the classes of positive prior that take documents.
struct ClassPrediction {
  int NC = 0;
  std::vector<double> prior;        // NC, summing to 1 over the candidates
  // ND*NC: log p(d | c) at d*NC + c (the fast predictor: its score); NaN
  // where c is no candidate.
  std::vector<double> classLoglik;
  std::vector<double> posterior;    // ND*NC
  std::vector<int> predicted;       // per document: the class of highest posterior (the lowest on a tie)
  std::vector<int> knownTokens;
  std::vector<int> unknownTokens;
  // Over the documents that have a label.
  long long labelled = 0;
  long long correct = 0;
  double accuracy = 0.0;            // correct / labelled; NaN without labels
  std::vector<long long> confusion; // NC*NC: the documents of class i predicted as j at i*NC + j
};

std::string findClassPredictionError(const FittedModel& model,
                                     const ClassPredictionOptions& options);

// A document's label, where it has one, is only compared with the
// prediction. Throws InferenceError before any work is done.
ClassPrediction predictClass(const FittedModel& model, const std::vector<NewDocument>& documents,
                             const ClassPredictionOptions& options);

}  // namespace velmora::inference
