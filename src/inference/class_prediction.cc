#include "inference/class_prediction.h"

#include <algorithm>
#include <cmath>

#include "inference/class_rows.h"
#include "inference/document_threads.h"
#include "inference/inference_error.h"
#include "inference/whole_number_options.h"

namespace velmora::inference {
namespace {

// The prior's weight of each class before normalising.
std::vector<double> priorWeights(const FittedModel& model, ClassPrior prior) {
  std::vector<double> weight(model.NC(), 0.0);
  for (int c = 0; c < model.NC(); ++c) {
    if (!classTakesDocuments(model, c)) continue;
    const bool counted = !model.classDocuments.empty();
    if (prior == ClassPrior::kTrainingFrequencies)
      weight[c] = counted ? static_cast<double>(model.classDocuments[c]) : 0.0;
    else
      weight[c] = !counted || model.classDocuments[c] > 0 ? 1.0 : 0.0;
  }
  return weight;
}

std::vector<double> normalised(std::vector<double> weight) {
  double total = 0.0;
  for (double w : weight) total += w;
  for (double& w : weight) w /= total;
  return weight;
}

// posterior_c = prior_c p(d | c) / sum over the candidates, from the logs.
void fillPosterior(const std::vector<double>& prior, const double* loglik, double* posterior) {
  const int NC = static_cast<int>(prior.size());
  double top = -INFINITY;
  for (int c = 0; c < NC; ++c)
    if (prior[c] > 0.0) top = std::fmax(top, std::log(prior[c]) + loglik[c]);
  double total = 0.0;
  for (int c = 0; c < NC; ++c) {
    posterior[c] = prior[c] > 0.0 ? std::exp(std::log(prior[c]) + loglik[c] - top) : 0.0;
    total += posterior[c];
  }
  for (int c = 0; c < NC; ++c) posterior[c] /= total;
}

int highest(const double* posterior, int NC) {
  int best = 0;
  for (int c = 1; c < NC; ++c)
    if (posterior[c] > posterior[best]) best = c;
  return best;
}

void scoreLabels(const std::vector<NewDocument>& documents, ClassPrediction& result) {
  result.confusion.assign(static_cast<std::size_t>(result.NC) * result.NC, 0);
  for (std::size_t d = 0; d < documents.size(); ++d) {
    const int truth = documents[d].label;
    if (truth == kUnknownClass) continue;
    ++result.labelled;
    if (result.predicted[d] == truth) ++result.correct;
    ++result.confusion[static_cast<std::size_t>(truth) * result.NC + result.predicted[d]];
  }
  result.accuracy = result.labelled == 0 ? NAN
                                         : static_cast<double>(result.correct) / result.labelled;
}

struct PredictionScratch {
  LikelihoodScratch likelihood;
  FoldInPredictionScratch foldIn;
};

// The documents longest first: the threads take them in this order, so the
// last ones to finish are short (a document's results depend on its index,
// not on when it is taken).
std::vector<std::size_t> longestFirst(const std::vector<NewDocument>& documents) {
  std::vector<std::size_t> order(documents.size());
  for (std::size_t d = 0; d < order.size(); ++d) order[d] = d;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return documents[a].words.size() > documents[b].words.size();
  });
  return order;
}

}  // namespace

std::string findClassPredictionError(const FittedModel& model,
                                     const ClassPredictionOptions& options) {
  std::string error = findHeldOutOptionsError(options.estimator);
  if (!error.empty()) return error;
  if (options.predictor == ClassPredictor::kFoldIn) {
    auto found = findBelowLeast(WholeNumberOption::kBurnIn, options.foldIn.burnIn);
    if (!found) found = findBelowLeast(WholeNumberOption::kSamples, options.foldIn.samples);
    if (found) return "the fast predictor's " + wordingOf(*found, InferenceSpelling::kLibrary);
  }
  if (options.prior == ClassPrior::kTrainingFrequencies && model.classDocuments.empty())
    return "the model holds no training documents per class (classDocuments) for the prior; "
           "give them or ask for the uniform prior";
  double total = 0.0;
  for (double w : priorWeights(model, options.prior)) total += w;
  if (!(total > 0.0))
    return "no class can be predicted: none with training documents takes documents";
  return "";
}

ClassPrediction predictClass(const FittedModel& model, const std::vector<NewDocument>& documents,
                             const ClassPredictionOptions& options) {
  throwIfError(findModelError(model));
  throwIfError(findClassPredictionError(model, options));
  throwIfError(findDocumentError(model, documents, Labels::kOptional));

  const int NC = model.NC();
  std::vector<ClassLayout> layouts;
  for (int c = 0; c < NC; ++c) layouts.push_back(layoutOf(model, c));
  ClassPrediction result;
  result.NC = NC;
  result.prior = normalised(priorWeights(model, options.prior));
  result.classLoglik.assign(documents.size() * NC, NAN);
  result.posterior.assign(documents.size() * NC, 0.0);
  result.predicted.assign(documents.size(), 0);
  result.knownTokens.assign(documents.size(), 0);
  result.unknownTokens.assign(documents.size(), 0);
  const bool fast = options.predictor == ClassPredictor::kFoldIn;
  const ClassLayout every = fast ? layoutOfEveryTopic(model, result.prior) : ClassLayout{};
  const std::vector<std::size_t> order = longestFirst(documents);
  forEachDocument<PredictionScratch>(
      documents.size(), options.estimator.threads, options.estimator.stop,
      options.estimator.documentsDone, [&](std::size_t i, PredictionScratch& scratch) {
        const std::size_t d = order[i];
        std::vector<int>& known = scratch.likelihood.known;
        knownWordsOf(documents[d], known);
        double* loglik = result.classLoglik.data() + d * NC;
        if (fast) {
          foldInClassScores(model, layouts, every, result.prior, known, d,
                            options.estimator.seed, options.foldIn, scratch.foldIn, loglik);
        } else {
          for (int c = 0; c < NC; ++c)
            if (result.prior[c] > 0.0)
              loglik[c] = documentLoglik(model, layouts[c], known, d, options.estimator,
                                         scratch.likelihood);
        }
        double* posterior = result.posterior.data() + d * NC;
        fillPosterior(result.prior, loglik, posterior);
        result.predicted[d] = highest(posterior, NC);
        result.knownTokens[d] = static_cast<int>(known.size());
        result.unknownTokens[d] = static_cast<int>(documents[d].words.size() - known.size());
      });
  scoreLabels(documents, result);
  return result;
}

}  // namespace velmora::inference
