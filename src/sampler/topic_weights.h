// The per-visit pieces of the fast sweeps: the topic weights, their running
// sums and the scan of those sums, each in a portable form and, where the
// processor has it, an AVX2 form. Every form performs the reference's
// operations on the same values in the same order, so all give the same
// bits.
#pragma once

#include <cstdint>

namespace velmora {

// weight[t] = ((n_wt + beta) / (n_t + NW*beta)) * (n_dt + alpha_t), the
// quotient first, each count converted to double; and the running sums of
// the weights in topic order from 0.0 into cumulativeWeight. Returns the
// total weight. The document's counts come as int or, for a corpus of
// short documents, as a narrower unsigned type: a count converts to the
// same double from any type that holds it.
template <typename DocCount>
using WeighFunction = double (*)(const int* wordRow, const DocCount* docRow,
                                 const double* topicDenominator,
                                 const double* alpha, double beta, int NT,
                                 double* cumulativeWeight);

struct TopicKernels {
  WeighFunction<int> weighWithIntDocs;
  WeighFunction<std::uint16_t> weighWithShortDocs;
  WeighFunction<std::uint8_t> weighWithByteDocs;
  // The first topic whose running sum is not below the target (an ordered
  // comparison: a NaN stops the scan), capped at the last topic.
  int (*scan)(const double* cumulativeWeight, int NT, double target);
};

// The weighing form for documents counted in DocCount.
template <typename DocCount>
WeighFunction<DocCount> weighFor(const TopicKernels& kernels);
template <>
inline WeighFunction<int> weighFor<int>(const TopicKernels& kernels) {
  return kernels.weighWithIntDocs;
}
template <>
inline WeighFunction<std::uint16_t> weighFor<std::uint16_t>(const TopicKernels& kernels) {
  return kernels.weighWithShortDocs;
}
template <>
inline WeighFunction<std::uint8_t> weighFor<std::uint8_t>(const TopicKernels& kernels) {
  return kernels.weighWithByteDocs;
}

// The best forms this processor runs, or the portable ones.
const TopicKernels& topicKernels();
const TopicKernels& portableTopicKernels();

}  // namespace velmora
