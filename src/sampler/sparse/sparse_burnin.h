// The burn-in's re-estimation for the partitioned samplers, from their
// lists of non-zero counts, in time and memory proportional to those
// counts: the minka alpha step (one step of Minka's fixed point for each
// Dirichlet, over the pools of the run's rule) from histograms of the
// documents' non-zero counts; beta's step and the word log-likelihood from
// a histogram of the non-zero word-topic counts. A zero count adds nothing
// to any of them: psi(0 + a) - psi(a) = 0, lgamma(0 + b) - lgamma(b) = 0.
// With the same counts the alpha step gives the bits of the run's own
// minka step; beta and the log-likelihood differ from the defined sums in
// their last bits only (another order of the same terms).
#pragma once

#include "host/host_blocks.h"
#include "sampler/minka/count_histograms.h"
#include "sampler/sparse/corpus_view.h"
#include "sampler/sparse/doc_topic_lists.h"
#include "sampler/sparse/held_part.h"
#include "sampler/sparse/word_topic_lists.h"
#include "sampler/api/velmora.h"

namespace velmora {

struct SparseBurnin {
  HostBlocks blocks;  // every block below
  AlphaRule rule = AlphaRule::kJointBlocks;
  CorpusView corpus;
  int NT = 0;
  // Under the joint rule: each topic's documents' counts (every document
  // for a shared topic, class c's for a topic of block c); under the
  // per-class rule class 0's, and poolHistograms one other class's.
  CountHistograms topicHistograms;
  CountHistograms poolHistograms;
  CountHistograms lengthHistograms;  // NC rows: the documents' lengths, fixed
  CountHistograms cellHistogram;     // 1 row: the non-zero word-topic counts
  // The joint rule's working vector (each block from the class that owns
  // it), its value before the step, and each block's denominator.
  double* jointAlpha = nullptr;
  double* prevAlpha = nullptr;
  double* blockDenominator = nullptr;
  // The documents class by class (per-class rule).
  int* classDocStart = nullptr;  // NC + 1
  int* docsByClass = nullptr;    // ND
  // What this process holds of a run spread over several: it tallies
  // those documents and word rows, and the histograms are summed over the
  // processes (histogram_sums.h). Everything by default.
  HeldPart held;
};

SparseBurnin createSparseBurnin(const CorpusView& corpus, AlphaRule rule,
                                const double* const* classAlpha);
void releaseSparseBurnin(SparseBurnin& burnin);

// One minka step of the class vectors (NC of NT) from the documents'
// counts (every process's held documents). Under the joint rule the
// working vector is re-estimated and written back: the shared block into
// every vector, block c into class c's. An entry keeps its value where the step has nothing to go on.
void updateAlphaFromLists(SparseBurnin& burnin, const DocTopicLists& docs, double** classAlpha);

// The histogram of the non-zero word-topic counts, for the two below
// (over every process's held rows).
void tallyWordTopicCells(SparseBurnin& burnin, const WordTopicLists& words);

// Minka's fixed-point step for the symmetric beta:
//   beta * sum_wt [psi(n_wt + beta) - psi(beta)] / (NW sum_t [psi(n_t + NW beta) - psi(NW beta)]),
// beta itself where either sum is not positive.
double updateBetaFromCells(const SparseBurnin& burnin, const int* topicCount, double beta);

// log p(words | topics) with each topic's word distribution integrated
// out under the symmetric Dirichlet(beta):
//   NT lgamma(NW beta) - sum_t lgamma(n_t + NW beta) + sum_wt [lgamma(n_wt + beta) - lgamma(beta)].
double wordLoglikFromCells(const SparseBurnin& burnin, const int* topicCount, double beta);

}  // namespace velmora
