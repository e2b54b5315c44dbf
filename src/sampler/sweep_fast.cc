// The fast sweep: the same visits, draws and arithmetic as the reference,
// arranged so that only the running sum stays a serial chain. The weights
// of a visit are independent of each other and are formed four at a time
// where the processor has AVX2; the search scans the stored running sums
// instead of forming them a second time.
#include <cfloat>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_HAVE_X86_DISPATCH 1
#endif

#include "numeric/mersenne_twister.h"
#include "sampler/sampler_state.h"

namespace velmora {
namespace {

constexpr double kTwoToMinus32 = 2.3283064365386963e-10;

using WeighTopics = void (*)(const int* wordRow, const int* docRow,
                             const double* topicDenominator,
                             const double* alpha, double beta, int NT,
                             double* weight);
using ScanTopics = int (*)(const double* cumulativeWeight, int NT,
                           double target);

// weight[t] = ((n_wt + beta) / (n_t + NW*beta)) * (n_dt + alpha_t), the
// quotient first, each count converted to double.
void weighTopicsPortable(const int* wordRow, const int* docRow,
                         const double* topicDenominator, const double* alpha,
                         double beta, int NT, double* weight) {
  for (int t = 0; t < NT; ++t)
    weight[t] = ((wordRow[t] + beta) / topicDenominator[t]) * (docRow[t] + alpha[t]);
}

// The first topic whose running sum is not below the target, capped at
// the last topic: the reference scan, whose running sums these are.
int scanTopicsPortable(const double* cumulativeWeight, int NT, double target) {
  int t = 0;
  while (t < NT - 1 && target > cumulativeWeight[t]) ++t;
  return t;
}

#if VELMORA_HAVE_X86_DISPATCH
[[maybe_unused]] __attribute__((target("avx2"))) void weighTopicsAvx2(
    const int* wordRow, const int* docRow, const double* topicDenominator,
    const double* alpha, double beta, int NT, double* weight) {
  const __m256d betas = _mm256_set1_pd(beta);
  int t = 0;
  for (; t + 4 <= NT; t += 4) {
    const __m256d words = _mm256_cvtepi32_pd(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(wordRow + t)));
    const __m256d docs = _mm256_cvtepi32_pd(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(docRow + t)));
    const __m256d quotient = _mm256_div_pd(_mm256_add_pd(words, betas),
                                           _mm256_loadu_pd(topicDenominator + t));
    const __m256d prior = _mm256_add_pd(docs, _mm256_loadu_pd(alpha + t));
    _mm256_storeu_pd(weight + t, _mm256_mul_pd(quotient, prior));
  }
  for (; t < NT; ++t)
    weight[t] = ((wordRow[t] + beta) / topicDenominator[t]) * (docRow[t] + alpha[t]);
}

// An ordered greater-than, false for a NaN, as the reference comparison.
[[maybe_unused]] __attribute__((target("avx2"))) int scanTopicsAvx2(
    const double* cumulativeWeight, int NT, double target) {
  const __m256d targets = _mm256_set1_pd(target);
  int t = 0;
  for (; t + 4 <= NT - 1; t += 4) {
    const int above = _mm256_movemask_pd(_mm256_cmp_pd(
        targets, _mm256_loadu_pd(cumulativeWeight + t), _CMP_GT_OQ));
    if (above != 0xF) return t + __builtin_ctz(~above & 0xF);
  }
  while (t < NT - 1 && target > cumulativeWeight[t]) ++t;
  return t;
}
#endif

[[maybe_unused]] bool processorHasAvx2() {
#if VELMORA_HAVE_X86_DISPATCH
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// The running sums of the weights, in topic order from 0.0: the one chain
// of dependent additions per visit. The last is the total weight.
double accumulateWeights(const double* weight, int NT, double* cumulativeWeight) {
  double runningSum = 0.0;
  for (int t = 0; t < NT; ++t) {
    runningSum += weight[t];
    cumulativeWeight[t] = runningSum;
  }
  return runningSum;
}

void sweepWith(SamplerState& s, WeighTopics weighTopics, ScanTopics scanTopics) {
  const int NT = s.NT;
  const double beta = s.beta;
  const double NWbeta = s.NWbeta;
  double* denominator = s.topicDenominator;
  for (int t = 0; t < NT; ++t) denominator[t] = s.topicCount[t] + NWbeta;

  for (int l = 0; l < s.ntokens; ++l) {
    const int i = s.tokenOrder[l];
    const int d = s.tokenDoc[i];
    const int oldTopic = s.tokenTopic[i];
    int* wordRow = s.wordTopicCount + s.tokenWord[i] * NT;
    int* docRow = s.docTopicCount + d * NT;

    s.topicCount[oldTopic] -= 1;
    wordRow[oldTopic] -= 1;
    docRow[oldTopic] -= 1;
    denominator[oldTopic] = s.topicCount[oldTopic] + NWbeta;

    weighTopics(wordRow, docRow, denominator, s.classAlpha[s.docClass[d]], beta,
                NT, s.topicWeight);
    const double totalWeight = accumulateWeights(s.topicWeight, NT, s.cumulativeWeight);
    const double r = static_cast<double>(randomMT());
    const double target = (r * totalWeight) * kTwoToMinus32;
    const int newTopic = scanTopics(s.cumulativeWeight, NT, target);

    s.tokenTopic[i] = newTopic;
    wordRow[newTopic] += 1;
    docRow[newTopic] += 1;
    s.topicCount[newTopic] += 1;
    denominator[newTopic] = s.topicCount[newTopic] + NWbeta;
  }
}

}  // namespace

void sweepFastPortable(SamplerState& s) {
  sweepWith(s, weighTopicsPortable, scanTopicsPortable);
}

void sweepFast(SamplerState& s) {
#if FLT_EVAL_METHOD != 0
  // Where doubles are evaluated in wider registers (x87) the results depend
  // on where the compiler rounds; there the reference is the fast path too.
  sweepReference(s);
#elif VELMORA_HAVE_X86_DISPATCH
  static const bool avx2 = processorHasAvx2();
  if (avx2)
    sweepWith(s, weighTopicsAvx2, scanTopicsAvx2);
  else
    sweepFastPortable(s);
#else
  sweepFastPortable(s);
#endif
}

}  // namespace velmora
