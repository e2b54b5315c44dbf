// The fast sweep: the same visits, draws and arithmetic as the reference,
// arranged so that only the running sum stays a serial chain. The weights
// of a visit are independent of each other and are formed four at a time
// where the processor has AVX2; the search scans the stored running sums
// instead of forming them a second time; the tokens are read in visiting
// order and the count rows of later visits are prefetched. topicWeight is
// left untouched (its content after a sweep has no meaning).
#include <cfloat>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_HAVE_X86_DISPATCH 1
#endif

#include "numeric/mersenne_twister.h"
#include "sampler/sampler_state.h"

namespace velmora {
namespace {

constexpr double kTwoToMinus32 = 2.3283064365386963e-10;

// A visit's weights and their running sums in topic order from 0.0; the
// last running sum, the total weight, is returned. Each weight is
// ((n_wt + beta) / (n_t + NW*beta)) * (n_dt + alpha_t), the quotient first,
// each count converted to double. The running sum is the one chain of
// dependent additions per visit.
using WeighTopics = double (*)(const int* wordRow, const int* docRow,
                               const double* topicDenominator,
                               const double* alpha, double beta, int NT,
                               double* cumulativeWeight);
using ScanTopics = int (*)(const double* cumulativeWeight, int NT,
                           double target);

double weighTopicsPortable(const int* wordRow, const int* docRow,
                           const double* topicDenominator, const double* alpha,
                           double beta, int NT, double* cumulativeWeight) {
  double runningSum = 0.0;
  for (int t = 0; t < NT; ++t) {
    runningSum += ((wordRow[t] + beta) / topicDenominator[t]) * (docRow[t] + alpha[t]);
    cumulativeWeight[t] = runningSum;
  }
  return runningSum;
}

// The first topic whose running sum is not below the target, capped at
// the last topic: the reference scan, whose running sums these are.
int scanTopicsPortable(const double* cumulativeWeight, int NT, double target) {
  int t = 0;
  while (t < NT - 1 && target > cumulativeWeight[t]) ++t;
  return t;
}

#if VELMORA_HAVE_X86_DISPATCH
// Four weights at a time, each lane added into the running sum in topic
// order as soon as its vector is ready, so the chain starts early.
[[maybe_unused]] __attribute__((target("avx2"))) double weighTopicsAvx2(
    const int* wordRow, const int* docRow, const double* topicDenominator,
    const double* alpha, double beta, int NT, double* cumulativeWeight) {
  const __m256d betas = _mm256_set1_pd(beta);
  double runningSum = 0.0;
  int t = 0;
  for (; t + 4 <= NT; t += 4) {
    const __m256d words = _mm256_cvtepi32_pd(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(wordRow + t)));
    const __m256d docs = _mm256_cvtepi32_pd(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(docRow + t)));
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

// The visiting order is known in advance, so the two count rows of a
// later visit are requested early. Prefetching changes no result.
constexpr int kRowLookahead = 2;
constexpr int kCacheLine = 64;

inline void prefetchRows(const SamplerState& s, int l) {
  const int NT = s.NT;
  const char* wordRow = reinterpret_cast<const char*>(s.wordTopicCount + s.visitWord[l] * NT);
  const char* docRow = reinterpret_cast<const char*>(s.docTopicCount + s.visitDoc[l] * NT);
  const int lastByte = NT * static_cast<int>(sizeof(int)) - 1;
  for (int offset = 0; offset < lastByte; offset += kCacheLine) {
    __builtin_prefetch(wordRow + offset, 1);
    __builtin_prefetch(docRow + offset, 1);
  }
  __builtin_prefetch(wordRow + lastByte, 1);
  __builtin_prefetch(docRow + lastByte, 1);
}

void sweepWith(SamplerState& s, WeighTopics weighTopics, ScanTopics scanTopics) {
  const int NT = s.NT;
  const double beta = s.beta;
  const double NWbeta = s.NWbeta;
  double* denominator = s.topicDenominator;
  for (int t = 0; t < NT; ++t) denominator[t] = s.topicCount[t] + NWbeta;
  for (int l = 0; l < s.ntokens; ++l) s.visitTopic[l] = s.tokenTopic[s.tokenOrder[l]];

  for (int l = 0; l < s.ntokens; ++l) {
    if (l + kRowLookahead < s.ntokens) prefetchRows(s, l + kRowLookahead);
    const int d = s.visitDoc[l];
    const int oldTopic = s.visitTopic[l];
    int* wordRow = s.wordTopicCount + s.visitWord[l] * NT;
    int* docRow = s.docTopicCount + d * NT;

    s.topicCount[oldTopic] -= 1;
    wordRow[oldTopic] -= 1;
    docRow[oldTopic] -= 1;
    denominator[oldTopic] = s.topicCount[oldTopic] + NWbeta;

    const double totalWeight = weighTopics(wordRow, docRow, denominator,
                                           s.classAlpha[s.docClass[d]], beta,
                                           NT, s.cumulativeWeight);
    const double r = static_cast<double>(randomMT());
    const double target = (r * totalWeight) * kTwoToMinus32;
    const int newTopic = scanTopics(s.cumulativeWeight, NT, target);

    s.visitTopic[l] = newTopic;
    wordRow[newTopic] += 1;
    docRow[newTopic] += 1;
    s.topicCount[newTopic] += 1;
    denominator[newTopic] = s.topicCount[newTopic] + NWbeta;
  }
  for (int l = 0; l < s.ntokens; ++l) s.tokenTopic[s.tokenOrder[l]] = s.visitTopic[l];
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
