// The left-to-right particle estimator of a document's likelihood under one
// sample of PHI (Wallach, Murray, Salakhutdinov and Mimno 2009, "Evaluation
// methods for topic models", algorithm 3), as a particle filter whose
// product of per-token averages is an unbiased estimate of p(words):
//
//   for each position n, with R particles of assignments to the n earlier
//   tokens:
//   1. rejuvenate: each particle redraws earlier tokens' topics, each from
//      its conditional given that particle's other earlier tokens (a Gibbs
//      step that leaves p(z_<n | w_<n) unchanged): every earlier token
//      while n <= W, else W tokens chosen uniformly at random;
//   2. weigh: particle r predicts the token by
//      q_r = sum_k (n_k + alpha_k) phi(w_n, k) / (n + sum alpha), and
//      p(w_n | w_<n) is estimated by the mean of q_r;
//   3. resample the particles in proportion to q_r (systematic resampling);
//   4. extend: each particle draws z_n from (n_k + alpha_k) phi(w_n, k).
//
// The log-likelihood is the sum over n of the log of the means. Step 3 is
// what makes the product unbiased: the particles of the published
// algorithm, never resampled, do not follow p(z_<n | w_<n) however many
// there are, and its product of means is biased upward (by 8.6% +- 0.2% on
// the six-token document of tests/inference/estimator_exact_test.cc with
// five particles, 21.7% without step 1, over 30,000 seeds). With step 3 the estimate is unbiased with
// or without step 1; step 1 lowers its variance on all but the shortest
// documents.
//
// The cost is bounded by W: R * (min(n, W) + 2) weighings of the open
// topics at position n, linear in the document's length instead of the
// published algorithm's quadratic cost (and a copy of the n assignments of
// each particle that resampling replaces). W trades no bias in p(words):
// the estimate stays unbiased for any W, only its variance grows as W
// shrinks, and with it the downward bias that the log of any unbiased
// estimate carries (Jensen). On held-out chapters of the demo corpus
// (about 190 tokens each, R = 20) the mean log p per token was -6.5466 with
// W = 10 and -6.5399 with every earlier token, at a tenth of the time; with
// W = 0, -6.5619 (bench/inference_demo.cc).
#pragma once

#include <limits>
#include <vector>

#include "inference/class_rows.h"
#include "inference/document_generator.h"

namespace velmora::inference {

struct EstimatorSettings {
  int particles = 20;             // R, 1 or more
  int rejuvenatedPositions = 10;  // W, 0 or more (0: no rejuvenation)
  // false: the published algorithm's particles, never resampled, whose
  // estimate is biased; for the tests and for comparison only.
  bool resampleParticles = true;
};

constexpr int kEveryEarlierPosition = std::numeric_limits<int>::max();

struct EstimatorScratch {
  std::vector<int> topic;         // R * tokens: each particle's assignments
  std::vector<int> count;         // R * Kp
  std::vector<double> docWeight;  // R * Kp: count + alpha
  std::vector<double> predictive; // R
  std::vector<int> offspring;     // R
  std::vector<int> vacant;        // particles left without offspring
  std::vector<double> groupEnd;   // Kp / 4
};

// log p(words | one sample of PHI, the class's alpha) of the `tokens`
// words whose rows (tokens * Kp) were gathered for the class.
double leftToRightLoglik(const std::vector<double>& rows, int tokens, const ClassLayout& layout,
                         const EstimatorSettings& settings, DocumentGenerator& random,
                         EstimatorScratch& scratch);

// The mean of exp(logs) in its log, without overflow; -inf for none or
// for all -inf.
double logMeanExp(const std::vector<double>& logs);

}  // namespace velmora::inference
