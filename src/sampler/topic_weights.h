// The per-visit pieces of the fast sweeps: the topic weights, their running
// sums and the scan of those sums, each in a portable form and, where the
// processor has it, an AVX2 form. Every form performs the reference's
// operations on the same values in the same order, so all give the same
// bits.
#pragma once

namespace velmora {

struct TopicKernels {
  // weight[t] = ((n_wt + beta) / (n_t + NW*beta)) * (n_dt + alpha_t), the
  // quotient first, each count converted to double; and the running sums
  // of the weights in topic order from 0.0 into cumulativeWeight. Returns
  // the total weight.
  double (*weighAndAccumulate)(const int* wordRow, const int* docRow,
                               const double* topicDenominator,
                               const double* alpha, double beta, int NT,
                               double* cumulativeWeight);
  // The first topic whose running sum is not below the target (an ordered
  // comparison: a NaN stops the scan), capped at the last topic.
  int (*scan)(const double* cumulativeWeight, int NT, double target);
};

// The best forms this processor runs, or the portable ones.
const TopicKernels& topicKernels();
const TopicKernels& portableTopicKernels();

// One topic's weight, as every form computes it.
inline double topicWeightOf(const int* wordRow, const int* docRow,
                            const double* topicDenominator, const double* alpha,
                            double beta, int t) {
  return ((wordRow[t] + beta) / topicDenominator[t]) * (docRow[t] + alpha[t]);
}

}  // namespace velmora
