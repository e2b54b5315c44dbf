// The joint block re-estimation with the reference's values and sums, at a
// fraction of its cost:
// - the refresh takes psi(n + prevAlpha[t]) from a cache filled once per
//   topic and small count, instead of calling psi at every positive entry;
// - S(d) and A(d) visit only the topics whose entry has ever been written
//   (a mask per document): an entry never written still holds 0.0 and does
//   not take part;
// - one walk over the documents keeps every m(t) as its own running sum,
//   each in ascending d, while the document's row is at hand;
// - or, with several parts, the documents' refreshes and deltas are split
//   among threads by ranges of documents, and the m(t) by ranges of
//   topics, each still summed over every document in ascending d; only the
//   block denominators' sums over the documents stay on one thread.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numeric/digamma_lgamma.h"
#include "sampler/fast/burnin_fast.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/fast/fast_steps.h"
#include "sampler/fast/parallel_parts.h"
#include "sampler/reference/reference_steps.h"

namespace velmora {
namespace {

// psi(n + prevAlpha[t]) for small counts n, each evaluated once a call.
// The key n*NT + t keeps the few small counts that most entries hold in a
// few adjacent lines.
class CountPsiCache {
 public:
  // Part p's cache.
  CountPsiCache(const SamplerState& s, int part)
      : key_(s.fastBurnin->alphaCacheKey + static_cast<std::size_t>(part) * kAlphaCacheSlots),
        value_(s.fastBurnin->alphaCachePsi + static_cast<std::size_t>(part) * kAlphaCacheSlots),
        alpha_(s.joint.prevAlpha),
        NT_(static_cast<std::uint64_t>(s.NT)) {
    for (int i = 0; i < kAlphaCacheSlots; ++i) key_[i] = 0;
  }

  // For a count n > 0.
  double psiOf(int t, int n) {
    if (n >= kCachedAlphaCounts) return psi(n + alpha_[t]);
    const std::uint64_t key = static_cast<std::uint64_t>(n) * NT_ + static_cast<std::uint64_t>(t);
    const std::size_t slot = static_cast<std::size_t>(key % kAlphaCacheSlots);
    if (key_[slot] != key + 1) {
      key_[slot] = key + 1;
      value_[slot] = psi(n + alpha_[t]);
    }
    return value_[slot];
  }

 private:
  std::uint64_t* key_;
  double* value_;
  const double* alpha_;
  std::uint64_t NT_;
};

int lowestBit(std::uint64_t bits) {
#if defined(__GNUC__)
  return __builtin_ctzll(bits);
#else
  int k = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++k;
  }
  return k;
#endif
}

// Bit k set where counts[k] > 0, for the size <= 64 counts given. With
// SSE2, sixteen counts at a time: packing with signed saturation keeps
// each count's sign and whether it is zero.
std::uint64_t positiveCounts(const int* counts, int size) {
  std::uint64_t bits = 0;
  int k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + i)); };
  for (; k + 16 <= size; k += 16) {
    const __m128i low = _mm_packs_epi32(load(k), load(k + 4));
    const __m128i high = _mm_packs_epi32(load(k + 8), load(k + 12));
    const __m128i positive = _mm_cmpgt_epi8(_mm_packs_epi16(low, high), zero);
    bits |= static_cast<std::uint64_t>(_mm_movemask_epi8(positive)) << k;
  }
#endif
  for (; k < size; ++k) bits |= static_cast<std::uint64_t>(counts[k] > 0) << k;
  return bits;
}

// Document d: the refresh, then S(d) and A(d) over the stored entries
// above 0.0 in ascending t; returns delta(d) = psi(S(d)) - psi(A(d)).
double refreshDocument(SamplerState& s, int d, CountPsiCache& cache) {
  const int NT = s.NT;
  const int words = storedTopicWords(NT);
  const std::size_t row = static_cast<std::size_t>(d) * NT;
  const int* count = s.call.docTopicCount + row;
  double* stored = s.joint.docTopicAlpha + row;
  double* storedPsi = s.joint.psiDocTopicAlpha + row;
  std::uint64_t* written = s.fastBurnin->storedTopics + static_cast<std::size_t>(d) * words;
  const double* alpha = s.joint.prevAlpha;

  double storedSum = 0.0;
  double alphaSum = 0.0;
  for (int j = 0; j < words; ++j) {
    const int first = j * kStoredTopicBits;
    const int size = NT - first < kStoredTopicBits ? NT - first : kStoredTopicBits;
    const std::uint64_t positive = positiveCounts(count + first, size);
    for (std::uint64_t bits = positive; bits != 0; bits &= bits - 1) {
      const int t = first + lowestBit(bits);
      stored[t] = count[t] + alpha[t];
      storedPsi[t] = cache.psiOf(t, count[t]);
    }
    written[j] |= positive;
    for (std::uint64_t bits = written[j]; bits != 0; bits &= bits - 1) {
      const int t = first + lowestBit(bits);
      if (stored[t] > 0.0) {
        storedSum += stored[t];
        alphaSum += alpha[t];
      }
    }
  }
  return psi(storedSum) - psi(alphaSum);
}

// Brings document d's count row, and the lines of its stored rows where
// its written entries mostly are (the shared block and its own block),
// towards the cache ahead of its refresh.
void prefetchDocument(const SamplerState& s, int d) {
#if defined(__GNUC__)
  constexpr int kLineInts = 16, kLineDoubles = 8;
  const int NT = s.NT;
  const std::size_t row = static_cast<std::size_t>(d) * NT;
  for (int t = 0; t < NT; t += kLineInts) __builtin_prefetch(s.call.docTopicCount + row + t);
  __builtin_prefetch(s.call.docTopicCount + row + NT - 1);
  auto prefetchStored = [&](int first, int end) {
    for (int t = first; t < end; t += kLineDoubles) {
      __builtin_prefetch(s.joint.docTopicAlpha + row + t, 1);
      __builtin_prefetch(s.joint.psiDocTopicAlpha + row + t, 1);
    }
    if (first < end) {
      __builtin_prefetch(s.joint.docTopicAlpha + row + end - 1, 1);
      __builtin_prefetch(s.joint.psiDocTopicAlpha + row + end - 1, 1);
    }
  };
  prefetchStored(0, s.classTopicEnd[0]);
  const int c = s.call.docClass[d];
  if (c > 0) prefetchStored(s.classTopicEnd[c - 1], s.classTopicEnd[c]);
#else
  (void)s;
  (void)d;
#endif
}

// numerator[i] += storedPsi[i] - psiAlpha[i] for i < count, two at a time
// where SSE2 is there (the same operations for each entry).
void addNumeratorTerms(double* numerator, const double* storedPsi,
                       const double* psiAlpha, int count) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 2 <= count; i += 2) {
    const __m128d term = _mm_sub_pd(_mm_loadu_pd(storedPsi + i), _mm_loadu_pd(psiAlpha + i));
    _mm_storeu_pd(numerator + i, _mm_add_pd(_mm_loadu_pd(numerator + i), term));
  }
#endif
  for (; i < count; ++i) numerator[i] += storedPsi[i] - psiAlpha[i];
}

// Document d's terms m(t) += Y(d,t) - psi(a(t)): the shared block's topics
// for every document, block c's for a document of class c.
void addDocumentToNumerators(SamplerState& s, int d) {
  const double* storedPsi = s.joint.psiDocTopicAlpha + static_cast<std::size_t>(d) * s.NT;
  addNumeratorTerms(s.fastBurnin->topicSums, storedPsi, s.joint.psiPrevAlpha, s.classTopicEnd[0]);
  const int c = s.call.docClass[d];
  if (c == 0) return;
  const int first = s.classTopicEnd[c - 1];
  addNumeratorTerms(s.fastBurnin->topicSums + first, storedPsi + first, s.joint.psiPrevAlpha + first,
                    s.classTopicEnd[c] - first);
}

void addToBlockDenominators(SamplerState& s, int d, double delta) {
  s.joint.blockDenominator[0] = delta + s.joint.blockDenominator[0];
  const int c = s.call.docClass[d];
  if (c > 0) s.joint.blockDenominator[c] = delta + s.joint.blockDenominator[c];
}

constexpr int kDocumentLookahead = 4;

// Everything in one walk over the documents, on the calling thread.
void refreshAndSumInOnePass(SamplerState& s) {
  CountPsiCache cache(s, 0);
  for (int d = 0; d < s.call.ND; ++d) {
    if (d + kDocumentLookahead < s.call.ND) prefetchDocument(s, d + kDocumentLookahead);
    const double delta = refreshDocument(s, d, cache);
    addDocumentToNumerators(s, d);
    addToBlockDenominators(s, d, delta);
  }
}

// Bounds of parts ranges over count items of equal weight.
void equalBounds(int parts, int count, int* bounds) {
  for (int part = 0; part <= parts; ++part)
    bounds[part] = static_cast<int>(static_cast<long long>(count) * part / parts);
}

// Bounds of parts ranges of topics whose columns hold about as many
// entries each.
void topicBounds(const SamplerState& s, int parts, int* bounds) {
  const long long total = s.fastBurnin->columnStart[s.NT];
  bounds[0] = 0;
  int part = 1;
  for (int t = 0; t < s.NT && part < parts; ++t)
    while (part < parts && static_cast<long long>(s.fastBurnin->columnStart[t + 1]) * parts >= total * part)
      bounds[part++] = t + 1;
  while (part <= parts) bounds[part++] = s.NT;
}

// Document d's digamma entries of its open topics, each into its topic's
// column at the document's place in the column.
void copyIntoNumeratorColumns(SamplerState& s, int d) {
  const double* storedPsi = s.joint.psiDocTopicAlpha + static_cast<std::size_t>(d) * s.NT;
  double* columns = s.fastBurnin->numeratorColumns;
  for (int t = 0; t < s.classTopicEnd[0]; ++t)
    columns[static_cast<std::size_t>(s.fastBurnin->columnStart[t]) + d] = storedPsi[t];
  const int c = s.call.docClass[d];
  if (c == 0) return;
  const int rank = s.fastBurnin->documentRank[d];
  for (int t = s.classTopicEnd[c - 1]; t < s.classTopicEnd[c]; ++t)
    columns[static_cast<std::size_t>(s.fastBurnin->columnStart[t]) + rank] = storedPsi[t];
}

// m(t) over topic t's column, in ascending d.
double numeratorOfColumn(const SamplerState& s, int t) {
  const double* column = s.fastBurnin->numeratorColumns + s.fastBurnin->columnStart[t];
  const int length = s.fastBurnin->columnStart[t + 1] - s.fastBurnin->columnStart[t];
  const double psiAlpha = s.joint.psiPrevAlpha[t];
  double sum = 0.0;
  for (int i = 0; i < length; ++i) sum = sum + (column[i] - psiAlpha);
  return sum;
}

// The same values in three steps: the documents' refreshes and deltas by
// ranges of documents at once, each document's digamma entries also
// copied into one column a topic (a shared topic's holds every document,
// a topic of block c class c's documents, in ascending d); the block
// denominators on this thread; the m(t), each over its column, by ranges
// of topics at once.
void refreshAndSumInParts(SamplerState& s) {
  const int parts = s.fastBurnin->parts;
  int bounds[kMaxParts + 1];
  equalBounds(parts, s.call.ND, bounds);
  runParts(parts, bounds, [&s](int part, int begin, int end) {
    CountPsiCache cache(s, part);
    for (int d = begin; d < end; ++d) {
      if (d + kDocumentLookahead < end) prefetchDocument(s, d + kDocumentLookahead);
      s.fastBurnin->documentDelta[d] = refreshDocument(s, d, cache);
      copyIntoNumeratorColumns(s, d);
    }
  });
  for (int d = 0; d < s.call.ND; ++d) addToBlockDenominators(s, d, s.fastBurnin->documentDelta[d]);
  topicBounds(s, parts, bounds);
  runParts(parts, bounds, [&s](int, int first, int end) {
    for (int t = first; t < end; ++t) s.fastBurnin->topicSums[t] = numeratorOfColumn(s, t);
  });
}

void updateBlock(SamplerState& s, int c, int firstTopic, int endTopic) {
  for (int t = firstTopic; t < endTopic; ++t)
    s.joint.jointAlpha[t] = (s.fastBurnin->topicSums[t] / s.joint.blockDenominator[c]) * s.joint.prevAlpha[t];
}

}  // namespace

void updateAlphaFast(SamplerState& s) {
  snapshotAlpha(s);
  for (int t = 0; t < s.NT; ++t) s.fastBurnin->topicSums[t] = 0.0;
  for (int c = 0; c < s.call.NC; ++c) s.joint.blockDenominator[c] = 0.0;
  if (s.fastBurnin->parts > 1)
    refreshAndSumInParts(s);
  else
    refreshAndSumInOnePass(s);
  updateBlock(s, 0, 0, s.call.classTopics[0]);
  for (int c = 1; c < s.call.NC; ++c)
    updateBlock(s, c, s.classTopicEnd[c - 1], s.classTopicEnd[c]);
  keepJointAlphaInRange(s);
  writeBackJointAlpha(s);
}

}  // namespace velmora
