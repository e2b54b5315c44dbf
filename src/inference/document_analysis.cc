#include "inference/document_analysis.h"

#include <cmath>

#include "inference/class_rows.h"
#include "inference/held_out.h"
#include "inference/inference_error.h"
#include "inference/stop_request.h"

namespace velmora::inference {
namespace {

// log sum_c prior_c p(d | c) over the candidates, from the logs.
double mixtureLoglik(const std::vector<double>& prior, const double* classLoglik) {
  double top = -INFINITY;
  for (std::size_t c = 0; c < prior.size(); ++c)
    if (prior[c] > 0.0) top = std::fmax(top, std::log(prior[c]) + classLoglik[c]);
  double total = 0.0;
  for (std::size_t c = 0; c < prior.size(); ++c)
    if (prior[c] > 0.0) total += std::exp(std::log(prior[c]) + classLoglik[c] - top);
  return top + std::log(total);
}

// Under the given class, from the same stream as the prediction's (so the
// same bits); a class that is no candidate (no training document) gets its
// own estimate.
double documentLoglikOf(const FittedModel& model, const NewDocument& document,
                        const ClassPrediction& prediction, std::size_t d,
                        const HeldOutOptions& estimator) {
  const double* classLoglik = prediction.classLoglik.data() + d * prediction.NC;
  if (document.label == kUnknownClass) return mixtureLoglik(prediction.prior, classLoglik);
  if (!std::isnan(classLoglik[document.label])) return classLoglik[document.label];
  LikelihoodScratch scratch;
  knownWordsOf(document, scratch.known);
  return documentLoglik(model, layoutOf(model, document.label), scratch.known, d, estimator,
                        scratch);
}

}  // namespace

double DocumentAnalysis::perTokenLoglik() const {
  return totalTokens == 0 ? NAN : totalLoglik / static_cast<double>(totalTokens);
}

double DocumentAnalysis::perplexity() const { return std::exp(-perTokenLoglik()); }

std::string findAnalysisOptionsError(const FittedModel& model, const AnalysisOptions& options) {
  if (options.prediction.predictor != ClassPredictor::kLeftToRight)
    return "the log-likelihood of the documents needs the left-to-right class prediction; "
           "the fast predictor is predictClass's";
  std::string error = findClassPredictionError(model, options.prediction);
  if (error.empty() && options.withTopics) error = findInferOptionsError(options.foldIn);
  return error;
}

DocumentAnalysis analyseDocuments(const FittedModel& model,
                                  const std::vector<NewDocument>& documents,
                                  const AnalysisOptions& options) {
  throwIfError(findModelError(model));
  throwIfError(findAnalysisOptionsError(model, options));
  throwIfError(findDocumentError(model, documents, Labels::kOptional));
  DocumentAnalysis analysis;
  analysis.prediction = predictClass(model, documents, options.prediction);
  for (std::size_t d = 0; d < documents.size(); ++d) {
    throwIfStopped(options.prediction.estimator.stop);
    analysis.docLoglik.push_back(documentLoglikOf(model, documents[d], analysis.prediction, d,
                                                  options.prediction.estimator));
    analysis.totalLoglik += analysis.docLoglik.back();
    analysis.totalTokens += analysis.prediction.knownTokens[d];
    const int label = documents[d].label;
    analysis.docClass.push_back(label == kUnknownClass ? analysis.prediction.predicted[d] : label);
  }
  if (options.withTopics)
    analysis.topics = infer(model, withPredictedClasses(documents, analysis.docClass),
                            options.foldIn);
  return analysis;
}

}  // namespace velmora::inference
