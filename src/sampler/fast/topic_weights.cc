// The portable and AVX2 forms of the per-visit pieces. The AVX2 forms use
// exact IEEE operations only (conversions, adds, divides, multiplies,
// ordered compares) and no fused multiply-add.
#include <cfloat>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_HAVE_X86_DISPATCH 1
#endif

#include "sampler/fast/topic_weights.h"

namespace velmora {
namespace {

template <typename WordCount, typename DocCount>
double weighTopicsPortable(const WordCount* wordRow, const DocCount* docRow,
                           const double* topicDenominator, const double* alpha,
                           double beta, int NT, double* cumulativeWeight, double start) {
  double runningSum = start;
  for (int t = 0; t < NT; ++t) {
    runningSum += ((wordRow[t] + beta) / topicDenominator[t]) * (docRow[t] + alpha[t]);
    cumulativeWeight[t] = runningSum;
  }
  return runningSum;
}

int scanTopicsPortable(const double* cumulativeWeight, int NT, double target) {
  int t = 0;
  while (t < NT - 1 && target > cumulativeWeight[t]) ++t;
  return t;
}

#if VELMORA_HAVE_X86_DISPATCH
// Four counts, widened to int.
__attribute__((target("avx2"))) inline __m128i fourInts(const int* row) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
}
__attribute__((target("avx2"))) inline __m128i fourInts(const std::uint16_t* row) {
  return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)));
}
__attribute__((target("avx2"))) inline __m128i fourInts(const std::uint8_t* row) {
  std::uint32_t bits;
  std::memcpy(&bits, row, sizeof bits);
  return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(bits)));
}
// Four weights at a time, each lane added into the running sum in topic
// order as soon as its vector is ready, so the chain starts early.
template <typename WordCount, typename DocCount>
__attribute__((target("avx2"))) double weighTopicsAvx2(
    const WordCount* wordRow, const DocCount* docRow, const double* topicDenominator,
    const double* alpha, double beta, int NT, double* cumulativeWeight, double start) {
  const __m256d betas = _mm256_set1_pd(beta);
  double runningSum = start;
  int t = 0;
  for (; t + 4 <= NT; t += 4) {
    const __m256d words = _mm256_cvtepi32_pd(fourInts(wordRow + t));
    const __m256d docs = _mm256_cvtepi32_pd(fourInts(docRow + t));
    const __m256d quotient = _mm256_div_pd(_mm256_add_pd(words, betas),
                                           _mm256_loadu_pd(topicDenominator + t));
    const __m256d prior = _mm256_add_pd(docs, _mm256_loadu_pd(alpha + t));
    const __m256d weights = _mm256_mul_pd(quotient, prior);
    const __m128d low = _mm256_castpd256_pd128(weights);
    const __m128d high = _mm256_extractf128_pd(weights, 1);
    runningSum += _mm_cvtsd_f64(low);
    cumulativeWeight[t] = runningSum;
    runningSum += _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
    cumulativeWeight[t + 1] = runningSum;
    runningSum += _mm_cvtsd_f64(high);
    cumulativeWeight[t + 2] = runningSum;
    runningSum += _mm_cvtsd_f64(_mm_unpackhi_pd(high, high));
    cumulativeWeight[t + 3] = runningSum;
  }
  for (; t < NT; ++t) {
    runningSum += ((wordRow[t] + beta) / topicDenominator[t]) * (docRow[t] + alpha[t]);
    cumulativeWeight[t] = runningSum;
  }
  return runningSum;
}

// The comparisons of up to 64 topics are gathered into one bit mask (an
// ordered greater-than, false for a NaN, as the reference comparison) and
// the first clear bit is the topic, so the scan takes no branch that the
// drawn topic decides.
[[maybe_unused]] __attribute__((target("avx2"))) int scanTopicsAvx2(
    const double* cumulativeWeight, int NT, double target) {
  const __m256d targets = _mm256_set1_pd(target);
  const int searched = NT - 1;  // the last topic stops the scan in any case
  for (int chunk = 0; chunk < searched; chunk += 64) {
    const int end = chunk + 64 < searched ? chunk + 64 : searched;
    std::uint64_t above = 0;
    int t = chunk;
    for (; t + 4 <= end; t += 4) {
      const unsigned bits = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(
          targets, _mm256_loadu_pd(cumulativeWeight + t), _CMP_GT_OQ)));
      above |= static_cast<std::uint64_t>(bits) << (t - chunk);
    }
    for (; t < end; ++t)
      above |= static_cast<std::uint64_t>(target > cumulativeWeight[t]) << (t - chunk);
    const std::uint64_t stops = ~above & (end - chunk == 64 ? ~0ull : (1ull << (end - chunk)) - 1);
    if (stops != 0) return chunk + __builtin_ctzll(stops);
  }
  return searched;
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

}  // namespace

bool avx2FormsRun() {
#if VELMORA_HAVE_X86_DISPATCH && FLT_EVAL_METHOD == 0
  static const bool hasAvx2 = processorHasAvx2();
  return hasAvx2;
#else
  return false;
#endif
}

template <typename WordCount, typename DocCount>
WeighFunction<WordCount, DocCount> weighingFor(bool avx2) {
#if VELMORA_HAVE_X86_DISPATCH && FLT_EVAL_METHOD == 0
  if (avx2) return weighTopicsAvx2<WordCount, DocCount>;
#else
  (void)avx2;
#endif
  return weighTopicsPortable<WordCount, DocCount>;
}

ScanFunction scanningFor(bool avx2) {
#if VELMORA_HAVE_X86_DISPATCH && FLT_EVAL_METHOD == 0
  if (avx2) return scanTopicsAvx2;
#else
  (void)avx2;
#endif
  return scanTopicsPortable;
}

#define VELMORA_WEIGHING_FOR(W, D) template WeighFunction<W, D> weighingFor<W, D>(bool);
#define VELMORA_WEIGHING_FOR_WORDS(W)     \
  VELMORA_WEIGHING_FOR(W, std::uint8_t)   \
  VELMORA_WEIGHING_FOR(W, std::uint16_t)  \
  VELMORA_WEIGHING_FOR(W, int)
VELMORA_WEIGHING_FOR_WORDS(std::uint8_t)
VELMORA_WEIGHING_FOR_WORDS(std::uint16_t)
VELMORA_WEIGHING_FOR_WORDS(int)

}  // namespace velmora
