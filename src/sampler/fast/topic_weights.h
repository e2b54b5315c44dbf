// The per-visit pieces of the fast sweeps: the topic weights, their running
// sums and the scan of those sums, each in a portable form and, where the
// processor has it, an AVX2 form. Every form performs the reference's
// operations on the same values in the same order, so all give the same
// bits.
#pragma once

namespace velmora {

// weight[t] = ((n_wt + beta) / (n_t + NW*beta)) * (n_dt + alpha_t), the
// quotient first, each count converted to double; and the running sums of
// the weights in topic order from start into cumulativeWeight. Returns the
// last running sum (start for NT = 0). The counts come in bytes, 16-bit
// words or ints: a count converts to the same double from any type that
// holds it.
template <typename WordCount, typename DocCount>
using WeighFunction = double (*)(const WordCount* wordRow, const DocCount* docRow,
                                 const double* topicDenominator,
                                 const double* alpha, double beta, int NT,
                                 double* cumulativeWeight, double start);

// The first topic whose running sum is not below the target (an ordered
// comparison: a NaN stops the scan), capped at the last topic.
using ScanFunction = int (*)(const double* cumulativeWeight, int NT, double target);

// Whether the AVX2 forms run here: the processor has AVX2 and doubles are
// evaluated in their own width.
bool avx2FormsRun();

// The AVX2 forms if avx2 is true, else the portable ones.
template <typename WordCount, typename DocCount>
WeighFunction<WordCount, DocCount> weighingFor(bool avx2);
ScanFunction scanningFor(bool avx2);

}  // namespace velmora
