/*
 * Scores the candidate classes of a document from a single chain per model sample over all topics.
 * layoutOfEveryTopic comes first and blends the candidates' alphas into the layout that the chain
 * runs on. foldInClassScores then runs the chain, and plugInLoglik reads the kept weights and
 * gathered rows it leaves in the scratch, once per candidate. The same prior must go to both
 * public functions, since it decides which topics get an alpha and which classes get a score.
 */
#include "inference/fold_in_prediction.h"

#include <algorithm>
#include <cmath>

#include "inference/document_generator.h"
#include "inference/left_to_right.h"
#include "inference/topic_draw.h"

namespace velmora::inference {
namespace {

// The plug-in log-likelihood of the tokens under class c's open topics,
// weighted by the kept sweeps' mean counts (from kept) plus c's alpha.
double plugInLoglik(const FittedModel& model, const ClassLayout& layout, int c,
                    const ClassLayout& every, int tokens, int samples,
                    FoldInPredictionScratch& scratch) {
  // Indexed by the model's topic t, whereas weight is indexed by k, the position among the class's
  // open topics.
  const std::vector<double>& alpha = model.classAlpha[static_cast<std::size_t>(c)];
  std::vector<double>& weight = scratch.classWeight;
  weight.assign(layout.K, 0.0);
  double total = 0.0;
  for (int k = 0; k < layout.K; ++k) {
    const int t = layout.open.topic(k);
    // kept sums count + alpha over the kept sweeps, so the chain's alpha has to come off again:
    // kept 32 over 10 sweeps with alpha 0.2 gives a mean count of 3. Rounding can leave an unused
    // topic slightly below 0, hence the clamp below.
    const double meanCount = scratch.chain.kept[t] / samples - every.alpha[t];
    weight[k] = std::max(meanCount, 0.0) + alpha[t];
    total += weight[k];
  }
  double loglik = 0.0;
  for (int i = 0; i < tokens; ++i) {
    // The rows were gathered for the layout of every topic, so the stride is every.Kp and not this
    // class's Kp.
    const double* row = scratch.chain.rows.data() + static_cast<std::size_t>(i) * every.Kp;
    double p = 0.0;
    for (int k = 0; k < layout.K; ++k) p += weight[k] * row[layout.open.topic(k)];
    loglik += std::log(p / total);
  }
  return loglik;
}

}  // namespace

ClassLayout layoutOfEveryTopic(const FittedModel& model, const std::vector<double>& prior) {
  ClassLayout layout;
  layout.open = OpenTopicRange{model.NT, model.NT, model.NT};
  layout.K = model.NT;
  layout.Kp = paddedTopicCount(model.NT);
  layout.alpha.assign(layout.Kp, 0.0);
  std::vector<double> weight(model.NT, 0.0);
  for (int c = 0; c < model.NC(); ++c) {
    if (!(prior[c] > 0.0)) continue;
    const OpenTopicRange open = openTopicsOf(model, c);
    for (int k = 0; k < open.count(); ++k) {
      const int t = open.topic(k);
      // An alpha weighted by the prior: candidates with priors 0.6 and 0.2 and alphas 0.1 and 0.3
      // on a shared topic give 0.12 / 0.8 = 0.15.
      layout.alpha[t] += prior[c] * model.classAlpha[c][t];
      weight[t] += prior[c];
    }
  }
  for (int t = 0; t < model.NT; ++t) {
    // A topic open to no candidate has weight 0 and keeps alpha 0; dividing would give NaN and
    // spoil alphaSum.
    if (weight[t] > 0.0) layout.alpha[t] /= weight[t];
    layout.alphaSum += layout.alpha[t];
  }
  return layout;
}

void foldInClassScores(const FittedModel& model, const std::vector<ClassLayout>& layouts,
                       const ClassLayout& every, const std::vector<double>& prior,
                       const std::vector<int>& known, std::size_t d, std::uint64_t seed,
                       const FoldInPredictionSettings& settings,
                       FoldInPredictionScratch& scratch, double* score) {
  const int NC = model.NC();
  const int NS = model.NS();
  const int tokens = static_cast<int>(known.size());
  DocumentGenerator random(seed, StreamPurpose::kClassFoldIn, d);
  // Laid out class by class, so that one class's samples lie side by side for the copy into
  // perSample.
  scratch.sampleScore.assign(static_cast<std::size_t>(NC) * NS, 0.0);
  for (int s = 0; s < NS; ++s) {
    gatherRows(model.wordTopicSamples[s], model.NT, every, known, scratch.chain.rows);
    // Cleared for each sample, because plugInLoglik scores each sample by itself and divides by
    // one chain's sweeps only.
    scratch.chain.kept.assign(every.K, 0.0);
    runFoldInChain(tokens, every, settings.burnIn, settings.samples, scratch.chain, random);
    for (int c = 0; c < NC; ++c)
      if (prior[c] > 0.0)
        scratch.sampleScore[static_cast<std::size_t>(c) * NS + s] =
            plugInLoglik(model, layouts[c], c, every, tokens, settings.samples, scratch);
  }
  for (int c = 0; c < NC; ++c) {
    // The score entry of a class that is no candidate is left as the caller set it.
    if (!(prior[c] > 0.0)) continue;
    const double* first = scratch.sampleScore.data() + static_cast<std::size_t>(c) * NS;
    scratch.perSample.assign(first, first + NS);
    score[c] = logMeanExp(scratch.perSample);
  }
}

}  // namespace velmora::inference
