#include "sampler/sparse/word_bucket.h"

#include <cfloat>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_HAVE_X86_DISPATCH 1
#endif

namespace velmora {
namespace {

WordBucket finish(double lane0, double lane1, double lane2, double lane3, int used, int oldPlace,
                  const double* coefficient, int oldTopic, double* score) {
  score[oldPlace] -= coefficient[oldTopic];
  return {((lane0 + lane1) + (lane2 + lane3)) - coefficient[oldTopic], used, oldPlace};
}

template <typename Entry>
WordBucket weighPortable(const Entry* entry, int places, int topicBits, const double* coefficient,
                         int oldTopic, double* score) {
  const Entry mask = static_cast<Entry>((Entry{1} << topicBits) - 1);
  const Entry old = static_cast<Entry>(oldTopic);
  double lane[4] = {0.0, 0.0, 0.0, 0.0};
  int oldPlace = 0;
  int k = 0;
  for (; k + 4 <= places && entry[k + 3] != 0; k += 4) {
    for (int j = 0; j < 4; ++j) {
      const Entry e = entry[k + j];
      score[k + j] = static_cast<int>(e >> topicBits) * coefficient[e & mask];
      lane[j] += score[k + j];
      oldPlace = (e & mask) == old ? k + j : oldPlace;
    }
  }
  for (; k < places && entry[k] != 0; ++k) {
    const Entry e = entry[k];
    score[k] = static_cast<int>(e >> topicBits) * coefficient[e & mask];
    lane[0] += score[k];
    oldPlace = (e & mask) == old ? k : oldPlace;
  }
  return finish(lane[0], lane[1], lane[2], lane[3], k, oldPlace, coefficient, oldTopic, score);
}

#if VELMORA_HAVE_X86_DISPATCH && FLT_EVAL_METHOD == 0
// Four entries at a time: their topics and counts split with integer
// operations, the counts converted exactly, the coefficients loaded one by
// one (quicker here than a gather).
__attribute__((target("avx2"))) WordBucket weighAvx2(const std::uint32_t* entry, int places,
                                                     int topicBits, const double* coefficient,
                                                     int oldTopic, double* score) {
  const std::uint32_t scalarMask = (1u << topicBits) - 1;
  const __m128i mask = _mm_set1_epi32(static_cast<int>(scalarMask));
  const __m128i shift = _mm_cvtsi32_si128(topicBits);
  const __m128i old = _mm_set1_epi32(oldTopic);
  __m256d lanes = _mm256_setzero_pd();
  int oldPlace = 0;
  int k = 0;
  for (; k + 4 <= places && entry[k + 3] != 0; k += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry + k));
    const __m128i topics = _mm_and_si128(e, mask);
    const __m256d counts = _mm256_cvtepi32_pd(_mm_srl_epi32(e, shift));
    const __m256d c = _mm256_set_pd(coefficient[entry[k + 3] & scalarMask], coefficient[entry[k + 2] & scalarMask],
                                    coefficient[entry[k + 1] & scalarMask], coefficient[entry[k] & scalarMask]);
    const __m256d scores = _mm256_mul_pd(counts, c);
    _mm256_storeu_pd(score + k, scores);
    lanes = _mm256_add_pd(lanes, scores);
    const int found = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(topics, old)));
    if (found != 0) oldPlace = k + __builtin_ctz(static_cast<unsigned>(found));
  }
  double lane[4];
  _mm256_storeu_pd(lane, lanes);
  for (; k < places && entry[k] != 0; ++k) {
    const std::uint32_t e = entry[k];
    score[k] = static_cast<int>(e >> topicBits) * coefficient[e & scalarMask];
    lane[0] += score[k];
    oldPlace = static_cast<int>(e & scalarMask) == oldTopic ? k : oldPlace;
  }
  return finish(lane[0], lane[1], lane[2], lane[3], k, oldPlace, coefficient, oldTopic, score);
}
#endif

}  // namespace

template <>
WordBucketFunction<std::uint32_t> wordBucketFor<std::uint32_t>(bool avx2) {
#if VELMORA_HAVE_X86_DISPATCH && FLT_EVAL_METHOD == 0
  if (avx2) return weighAvx2;
#else
  (void)avx2;
#endif
  return weighPortable<std::uint32_t>;
}

template <>
WordBucketFunction<std::uint64_t> wordBucketFor<std::uint64_t>(bool) {
  return weighPortable<std::uint64_t>;
}

}  // namespace velmora
