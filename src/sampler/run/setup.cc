#include <algorithm>
#include <cstddef>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "host/host.h"
#include "numeric/mersenne_twister.h"
#include "sampler/fast/open_topics.h"
#include "sampler/fast/parallel_parts.h"
#include "sampler/run/sampler_state.h"

namespace velmora {
namespace {

// 2^32 + 1, not 2^32: the truncated quotient stays below its multiplier.
constexpr double kDrawDivisor = 4294967297.0;

template <typename T>
T* allocateArray(int count) {
  return static_cast<T*>(hostCalloc(static_cast<std::size_t>(count), sizeof(T)));
}

void layOutTopicBlocks(SamplerState& s) {
  s.classTopicEnd = allocateArray<int>(s.call.NC);
  s.classTopicEnd[0] = s.call.classTopics[0];
  for (int c = 1; c < s.call.NC; ++c)
    s.classTopicEnd[c] = s.classTopicEnd[c - 1] + s.call.classTopics[c];
  s.NT = 0;
  for (int c = 0; c < s.call.NC; ++c) s.NT += s.call.classTopics[c];
}

// Each block of the working vector comes from the class that owns it.
void assembleJointAlpha(SamplerState& s) {
  s.jointAlpha = allocateArray<double>(s.NT);
  s.prevAlpha = allocateArray<double>(s.NT);
  for (int t = 0; t < s.call.classTopics[0]; ++t) s.jointAlpha[t] = s.call.classAlpha[0][t];
  for (int c = 1; c < s.call.NC; ++c)
    for (int t = s.classTopicEnd[c - 1]; t < s.classTopicEnd[c]; ++t)
      s.jointAlpha[t] = s.call.classAlpha[c][t];
}

void allocateJointScratch(SamplerState& s) {
  if (usesDefinedAlphaScratch(s)) {
    s.docTopicAlpha = allocateArray<double>(s.call.ND * s.NT);
    s.psiDocTopicAlpha = allocateArray<double>(s.call.ND * s.NT);
  }
  s.psiPrevAlpha = allocateArray<double>(s.NT);
  s.blockDenominator = allocateArray<double>(s.call.NC);
}

// The minka step's histograms. A large count stands for kDenseCounts
// tokens or more, so there are no more of them than that divides into the
// tokens; and no more lengths than documents.
void allocateMinkaScratch(SamplerState& s) {
  const int largeCounts = s.call.ntokens / kDenseCounts + 1;
  s.topicHistograms = allocateCountHistograms(s.NT, largeCounts);
  if (s.alphaRule == AlphaRule::kPerClass)
    s.poolHistograms = allocateCountHistograms(s.NT, largeCounts);
  s.lengthHistograms = allocateCountHistograms(s.call.NC, std::min(largeCounts, s.call.ND));
  int* lengthScratch = allocateArray<int>(s.call.ND);
  tallyDocumentLengths(s, lengthScratch);
  hostFree(lengthScratch);
}

// Below this many documents a part, or fewer than this many parts, the
// second pass over the columns costs more than the split saves.
constexpr int kDocumentsPerPart = 4096;
constexpr int kFewestParts = 4;

// The processors this process may run on.
int availableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

int automaticBurninParts(int ND) {
  const int parts = std::min({availableProcessors(), kMaxParts, ND / kDocumentsPerPart});
  return parts >= kFewestParts ? parts : 1;
}

// The parallel joint alpha step's scratch, for more than one part.
void allocateBurninParts(SamplerState& s) {
  if (s.burninParts < 2) return;
  s.documentDelta = allocateArray<double>(s.call.ND);
  s.documentsOfClass = allocateArray<int>(s.call.NC);
  s.documentRank = allocateArray<int>(s.call.ND);
  for (int d = 0; d < s.call.ND; ++d) s.documentRank[d] = s.documentsOfClass[s.call.docClass[d]]++;
  // No column is longer than ND and there are NT of them: the total fits
  // in an int as ND*NT does.
  s.columnStart = allocateArray<int>(s.NT + 1);
  int c = 0;
  for (int t = 0; t < s.NT; ++t) {
    while (t >= s.classTopicEnd[c]) ++c;
    s.columnStart[t + 1] = s.columnStart[t] + (c == 0 ? s.call.ND : s.documentsOfClass[c]);
  }
  s.numeratorColumns = allocateArray<double>(s.columnStart[s.NT]);
}

// The fast burn-in steps' scratch: per-topic sums, and under the joint
// rule the written-entry masks, a digamma cache for each part and the
// parts' own scratch.
void allocateFastBurninScratch(SamplerState& s) {
  s.topicSums = allocateArray<double>(s.NT);
  s.loglikTopicSums = allocateArray<double>(s.NT);
  if (s.alphaRule != AlphaRule::kJointBlocks || !usesDefinedAlphaScratch(s)) return;
  if (s.burninParts <= 0) s.burninParts = automaticBurninParts(s.call.ND);
  s.burninParts = std::min(s.burninParts, kMaxParts);
  s.storedTopics = allocateArray<std::uint64_t>(s.call.ND * storedTopicWords(s.NT));
  s.alphaCacheKey = allocateArray<std::uint64_t>(s.burninParts * kAlphaCacheSlots);
  s.alphaCachePsi = allocateArray<double>(s.burninParts * kAlphaCacheSlots);
  allocateBurninParts(s);
}

// The packed rows are copied in and out at both ends of every sweep, which
// pays where the sweep's visits outnumber the rows several times over; a
// vocabulary or a set of documents larger than that stays in ints.
constexpr long long kTokensPerPackedRow = 4;

bool packingPays(int ntokens, int rows) { return ntokens >= kTokensPerPackedRow * rows; }

PackedCounts countsForFastSweep(int* counts, int rows, int NT, int ntokens) {
  if (!packingPays(ntokens, rows)) return packCountsAs(CountLayout::kInts, counts, rows, NT);
  return packCounts(counts, rows, NT);
}

// Open rows pay where the whole document rows are too large to stay near
// the processor: their shorter rows then save waiting for memory on most
// visits. Smaller whole rows stay in the caches anyway, and there the open
// rows' bookkeeping costs a little more than it saves.
constexpr long long kOpenRowsFromBytes = 2LL << 20;

bool openRowsPay(const SamplerState& s, CountLayout layout) {
  if (s.documentRows != DocumentRows::kAutomatic) return s.documentRows == DocumentRows::kOpen;
  const long long countBytes = layout == CountLayout::kBytes ? 1 : layout == CountLayout::kShorts ? 2 : 4;
  return static_cast<long long>(s.call.ND) * s.NT * countBytes > kOpenRowsFromBytes;
}

// The document counts as the fast sweep keeps them: open rows where every
// class's alpha is 0 outside its open topics (so that the sweeps take the
// open topics alone) and open rows pay; otherwise the whole rows, packed
// where the tokens outnumber the documents four times over.
void keepDocumentCountsForFastSweep(SamplerState& s) {
  if (s.documentRows == DocumentRows::kWhole || !alphaIsZeroOutside(s)) {
    s.docCounts = countsForFastSweep(s.call.docTopicCount, s.call.ND, s.NT, s.call.ntokens);
    return;
  }
  const CountLayout layout = narrowestLayout(s.call.docTopicCount, s.call.ND, s.NT);
  if (openRowsPay(s, layout)) {
    s.docCounts = packCountsAs(CountLayout::kInts, s.call.docTopicCount, s.call.ND, s.NT);
    s.openRows = openRowsAs(layout, s.call.docTopicCount, s.call.ND, s.NT, s.call.docClass, s.call.NC,
                            s.classTopicEnd);
  } else {
    const bool packed = packingPays(s.call.ntokens, s.call.ND);
    s.docCounts = packCountsAs(packed ? layout : CountLayout::kInts, s.call.docTopicCount, s.call.ND, s.NT);
  }
}

void drawFirstTopics(SamplerState& s) {
  const int NT = s.NT;
  for (int j = 0; j < s.call.ntokens; ++j) {
    const int w = s.call.tokenWord[j];
    const int d = s.call.tokenDoc[j];
    const int c = s.call.docClass[d];
    const int K = c == 0 ? s.call.classTopics[0] : s.call.classTopics[0] + s.call.classTopics[c];
    const int x = drawOffset(K, randomMT());
    const int t = firstTopicForOffset(s.call.classTopics, s.classTopicEnd, c, x);
    s.call.tokenTopic[j] = t;
    s.call.wordTopicCount[w * NT + t] += 1;
    s.call.docTopicCount[d * NT + t] += 1;
    s.call.topicCount[t] += 1;
  }
}

// Blocks that a source makes as each sample is stored do not exist yet.
void clearSamples(SamplerState& s) {
  if (s.sampleBlocks.prepare != nullptr) return;
  for (int k = 0; k < s.call.NS; ++k) {
    for (int i = 0; i < s.call.NW * s.NT; ++i) s.call.wordTopicSamples[k][i] = 0.0;
    for (int i = 0; i < s.call.ND * s.NT; ++i) s.call.docTopicSamples[k][i] = 0.0;
  }
}

// A forward Fisher-Yates shuffle; the last position takes no draw.
void shuffleVisitingOrder(SamplerState& s) {
  for (int j = 0; j < s.call.ntokens; ++j) s.call.tokenOrder[j] = j;
  if (s.call.ntokens < 2) return;
  for (int j = 0; j <= s.call.ntokens - 2; ++j) {
    const int m = s.call.ntokens - j;
    const double r = static_cast<double>(randomMT());
    const int k = j + static_cast<int>((r * static_cast<double>(m)) / kDrawDivisor);
    const int swapped = s.call.tokenOrder[j];
    s.call.tokenOrder[j] = s.call.tokenOrder[k];
    s.call.tokenOrder[k] = swapped;
  }
}

}  // namespace

int drawOffset(int K, unsigned int r) {
  return static_cast<int>((static_cast<double>(K) * static_cast<double>(r)) /
                          kDrawDivisor);
}

// The open topics of class c >= 1 are the shared block, then block c.
int firstTopicForOffset(const int* classTopics, const int* classTopicEnd,
                        int c, int x) {
  if (c == 0 || x < classTopics[0]) return x;
  return classTopicEnd[c - 1] + (x - classTopics[0]);
}

void setUpSampler(SamplerState& s) {
  layOutTopicBlocks(s);
  if (s.alphaRule == AlphaRule::kJointBlocks) {
    assembleJointAlpha(s);
    allocateJointScratch(s);
  } else {
    s.classNumerator = allocateArray<double>(s.NT);
    s.prevAlpha = allocateArray<double>(s.NT);
  }
  if (s.reestimateAlpha && s.alphaStep == AlphaStep::kMinka) allocateMinkaScratch(s);
  if (s.kernel != Kernel::kReference) {
    s.topicDenominator = allocateArray<double>(s.NT);
    s.cumulativeWeight = allocateArray<double>(s.NT);
    s.visitWord = allocateArray<int>(s.call.ntokens);
    s.visitDoc = allocateArray<int>(s.call.ntokens);
    s.visitTopic = allocateArray<int>(s.call.ntokens);
    s.tokensOutside = allocateArray<int>(s.call.ND);
    allocateFastBurninScratch(s);
  }
  drawFirstTopics(s);
  clearSamples(s);
  shuffleVisitingOrder(s);
  if (s.kernel != Kernel::kReference) {
    s.wordCounts = countsForFastSweep(s.call.wordTopicCount, s.call.NW, s.NT, s.call.ntokens);
    keepDocumentCountsForFastSweep(s);
    for (int l = 0; l < s.call.ntokens; ++l) {
      s.visitWord[l] = s.call.tokenWord[s.call.tokenOrder[l]];
      s.visitDoc[l] = s.call.tokenDoc[s.call.tokenOrder[l]];
    }
  }
}

}  // namespace velmora
