// The fast approximate class prediction, beside the left-to-right one
// (class_prediction.h): per document and sample of PHI one fold-in chain
// (fold_in_chain.h) over every topic at once, the shared block and every
// class's block, so that the shared block's work is done once for all the
// classes instead of once for each; then each candidate class's score from
// the topics the chain sampled, the plug-in log-likelihood
//
//   log p(d | c) ~ sum_i log sum_{k open to c} theta_ck phi(w_i, k),
//   theta_ck = (nbar_k + alpha_ck) / sum over c's open topics,
//
// where nbar_k is the tokens of topic k averaged over the kept sweeps; the
// scores are averaged over the samples in probability space and the
// posterior is formed from them as from the estimator's. The chain's alpha
// on a topic is the prior's mean of the candidates' alphas open to it (a
// class block's: its class's). A score is no likelihood estimate: it
// rates the class by how well its open topics, weighted as the chain found
// them, predict the words. Its cost is one chain of burnIn + samples + 1
// draws a token over NT topics instead of the estimator's one per class of
// particles x (W + 2) over that class's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "inference/class_rows.h"
#include "inference/fitted_model.h"
#include "inference/fold_in_chain.h"

namespace velmora::inference {

struct FoldInPredictionSettings {
  int burnIn = 10;   // sweeps before the kept ones, 0 or more
  int samples = 10;  // sweeps kept, 1 or more
};

// Every topic laid out as one class's (the open range 0..NT-1), with the
// chain's alpha as above; prior is over the classes, 0 for no candidate.
ClassLayout layoutOfEveryTopic(const FittedModel& model, const std::vector<double>& prior);

struct FoldInPredictionScratch {
  FoldInScratch chain;
  std::vector<double> sampleScore;  // NC * NS
  std::vector<double> perSample;    // NS
  std::vector<double> classWeight;  // the open topics' theta before normalising
};

// Fills score[c] for each candidate c (prior > 0) of document d's known
// words, from the document's own stream of `seed`.
void foldInClassScores(const FittedModel& model, const std::vector<ClassLayout>& layouts,
                       const ClassLayout& every, const std::vector<double>& prior,
                       const std::vector<int>& known, std::size_t d, std::uint64_t seed,
                       const FoldInPredictionSettings& settings,
                       FoldInPredictionScratch& scratch, double* score);

}  // namespace velmora::inference
