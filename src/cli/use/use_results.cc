#include "cli/use/use_results.h"

#include <cmath>

namespace velmora::cli {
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

// A document's log-likelihood: under its given class (from the same
// stream as the prediction's, so the same bits), or the mixture.
double documentLoglikOf(const inference::FittedModel& model, const NewCorpus& corpus,
                        const inference::ClassPrediction& prediction, std::size_t d,
                        const inference::HeldOutOptions& estimator) {
  const int NC = prediction.NC;
  const double* classLoglik = prediction.classLoglik.data() + d * NC;
  const int label = corpus.documents[d].label;
  if (label == inference::kUnknownClass) return mixtureLoglik(prediction.prior, classLoglik);
  if (!std::isnan(classLoglik[label])) return classLoglik[label];
  // A class that is no candidate (no training document): its own estimate.
  inference::LikelihoodScratch scratch;
  inference::knownWordsOf(corpus.documents[d], scratch.known);
  return inference::documentLoglik(model, inference::layoutOf(model, label), scratch.known, d,
                                   estimator, scratch);
}

}  // namespace

double UseResults::perTokenLoglik() const {
  return totalTokens == 0 ? NAN : totalLoglik / static_cast<double>(totalTokens);
}

double UseResults::perplexity() const { return std::exp(-perTokenLoglik()); }

inference::HeldOutOptions estimatorOptions(const UseOptions& options) {
  inference::HeldOutOptions estimator;
  estimator.particles = options.particles;
  estimator.rejuvenatedPositions = options.resampleWindow;
  estimator.seed = options.seed;
  estimator.threads = options.threads;
  return estimator;
}

UseResults computeUseResults(const inference::FittedModel& model, const NewCorpus& corpus,
                             const UseOptions& options, bool withTopics) {
  inference::ClassPredictionOptions predictionOptions;
  predictionOptions.estimator = estimatorOptions(options);
  predictionOptions.prior = options.uniformPrior ? inference::ClassPrior::kUniform
                                                 : inference::ClassPrior::kTrainingFrequencies;
  UseResults results;
  results.prediction = inference::predictClass(model, corpus.documents, predictionOptions);
  const std::size_t ND = corpus.documents.size();
  for (std::size_t d = 0; d < ND; ++d) {
    results.docLoglik.push_back(
        documentLoglikOf(model, corpus, results.prediction, d, predictionOptions.estimator));
    results.totalLoglik += results.docLoglik.back();
    results.totalTokens += results.prediction.knownTokens[d];
    const int label = corpus.documents[d].label;
    results.docClass.push_back(label == inference::kUnknownClass ? results.prediction.predicted[d]
                                                                 : label);
  }
  if (withTopics) {
    inference::InferOptions inferOptions;
    inferOptions.burnIn = options.burnin;
    inferOptions.samples = options.samples;
    inferOptions.seed = options.seed;
    inferOptions.threads = options.threads;
    results.topics = inference::infer(
        model, inference::withPredictedClasses(corpus.documents, results.docClass), inferOptions);
  }
  return results;
}

}  // namespace velmora::cli
