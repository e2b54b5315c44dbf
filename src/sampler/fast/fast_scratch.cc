#include "sampler/fast/fast_scratch.h"

#include <algorithm>

#include "sampler/common/processors.h"
#include "sampler/common/sampler_state.h"
#include "sampler/fast/open_topics.h"
#include "sampler/fast/parallel_parts.h"

namespace velmora {
namespace {

// The packed rows are copied in and out at both ends of every sweep, which
// pays where the sweep's visits outnumber the rows several times over; a
// vocabulary or a set of documents larger than that stays in ints.
constexpr long long kTokensPerPackedRow = 4;

bool packingPays(int ntokens, int rows) { return ntokens >= kTokensPerPackedRow * rows; }

PackedCounts countsForFastSweep(HostBlocks& blocks, int* counts, int rows, int NT, int ntokens) {
  if (!packingPays(ntokens, rows)) return packCountsAs(blocks, CountLayout::kInts, counts, rows, NT);
  return packCounts(blocks, counts, rows, NT);
}

// Open rows pay where the whole document rows are too large to stay near
// the processor: their shorter rows then save waiting for memory on most
// visits. Smaller whole rows stay in the caches anyway, and there the open
// rows' bookkeeping costs a little more than it saves.
constexpr long long kOpenRowsFromBytes = 2LL << 20;

bool openRowsPay(const SamplerState& s, CountLayout layout) {
  const DocumentRows asked = s.options.documentRows;
  if (asked != DocumentRows::kAutomatic) return asked == DocumentRows::kOpen;
  const long long countBytes =
      layout == CountLayout::kBytes ? 1 : layout == CountLayout::kShorts ? 2 : 4;
  return static_cast<long long>(s.call.ND) * s.NT * countBytes > kOpenRowsFromBytes;
}

// The document counts as the fast sweep keeps them: open rows where every
// class's alpha is 0 outside its open topics (so that the sweeps take the
// open topics alone) and open rows pay; otherwise the whole rows, packed
// where the tokens outnumber the documents four times over.
void keepDocumentCounts(SamplerState& s) {
  FastSweepScratch& f = *s.fastSweep;
  const VelmoraCall& call = s.call;
  if (s.options.documentRows == DocumentRows::kWhole || !alphaIsZeroOutside(s)) {
    f.docCounts = countsForFastSweep(f.blocks, call.docTopicCount, call.ND, s.NT, call.ntokens);
    return;
  }
  const CountLayout layout = narrowestLayout(call.docTopicCount, call.ND, s.NT);
  if (openRowsPay(s, layout)) {
    f.docCounts = packCountsAs(f.blocks, CountLayout::kInts, call.docTopicCount, call.ND, s.NT);
    f.openRows = openRowsAs(f.blocks, layout, call.docTopicCount, call.ND, s.NT, call.docClass,
                            call.NC, s.classTopicEnd);
  } else {
    const bool packed = packingPays(call.ntokens, call.ND);
    f.docCounts = packCountsAs(f.blocks, packed ? layout : CountLayout::kInts,
                               call.docTopicCount, call.ND, s.NT);
  }
}

// Below this many documents a part, or fewer than this many parts, the
// second pass over the columns costs more than the split saves.
constexpr int kDocumentsPerPart = 4096;
constexpr int kFewestParts = 4;

int automaticBurninParts(int ND) {
  const int parts = std::min({availableProcessors(), kMaxParts, ND / kDocumentsPerPart});
  return parts >= kFewestParts ? parts : 1;
}

// The parallel joint alpha step's scratch, for more than one part.
void allocateBurninParts(SamplerState& s) {
  FastBurninScratch& f = *s.fastBurnin;
  if (f.parts < 2) return;
  const VelmoraCall& call = s.call;
  f.documentDelta = f.blocks.allocate<double>(call.ND);
  f.documentsOfClass = f.blocks.allocate<int>(call.NC);
  f.documentRank = f.blocks.allocate<int>(call.ND);
  for (int d = 0; d < call.ND; ++d) f.documentRank[d] = f.documentsOfClass[call.docClass[d]]++;
  // No column is longer than ND and there are NT of them: the total fits
  // in an int as ND*NT does.
  f.columnStart = f.blocks.allocate<int>(s.NT + 1);
  int c = 0;
  for (int t = 0; t < s.NT; ++t) {
    while (t >= s.classTopicEnd[c]) ++c;
    f.columnStart[t + 1] = f.columnStart[t] + (c == 0 ? call.ND : f.documentsOfClass[c]);
  }
  f.numeratorColumns = f.blocks.allocate<double>(f.columnStart[s.NT]);
}

}  // namespace

void setUpFastSweepScratch(SamplerState& s) {
  FastSweepScratch& f = *s.fastSweep;
  const VelmoraCall& call = s.call;
  f.topicDenominator = f.blocks.allocate<double>(s.NT);
  f.cumulativeWeight = f.blocks.allocate<double>(s.NT);
  f.visitWord = f.blocks.allocate<int>(call.ntokens);
  f.visitDoc = f.blocks.allocate<int>(call.ntokens);
  f.visitTopic = f.blocks.allocate<int>(call.ntokens);
  f.tokensOutside = f.blocks.allocate<int>(call.ND);
  f.wordCounts = countsForFastSweep(f.blocks, call.wordTopicCount, call.NW, s.NT, call.ntokens);
  keepDocumentCounts(s);
  for (int l = 0; l < call.ntokens; ++l) {
    f.visitWord[l] = call.tokenWord[call.tokenOrder[l]];
    f.visitDoc[l] = call.tokenDoc[call.tokenOrder[l]];
  }
}

// Per-topic sums, and under the joint rule's defined step the
// written-entry masks, a digamma cache for each part and the parts' own
// scratch.
void setUpFastBurninScratch(SamplerState& s) {
  FastBurninScratch& f = *s.fastBurnin;
  f.topicSums = f.blocks.allocate<double>(s.NT);
  f.loglikTopicSums = f.blocks.allocate<double>(s.NT);
  if (s.options.alphaRule != AlphaRule::kJointBlocks || !usesDefinedAlphaScratch(s)) return;
  const int asked = s.options.burninThreads;
  f.parts = std::min(asked > 0 ? asked : automaticBurninParts(s.call.ND), kMaxParts);
  f.storedTopics = f.blocks.allocate<std::uint64_t>(
      static_cast<long long>(s.call.ND) * storedTopicWords(s.NT));
  f.alphaCacheKey = f.blocks.allocate<std::uint64_t>(f.parts * kAlphaCacheSlots);
  f.alphaCachePsi = f.blocks.allocate<double>(f.parts * kAlphaCacheSlots);
  allocateBurninParts(s);
}

EngineScratch<FastSweepScratch> newFastSweepScratch() {
  return EngineScratch<FastSweepScratch>(new FastSweepScratch{});
}
EngineScratch<FastBurninScratch> newFastBurninScratch() {
  return EngineScratch<FastBurninScratch>(new FastBurninScratch{});
}
void DeleteScratch::operator()(FastSweepScratch* scratch) const { delete scratch; }
void DeleteScratch::operator()(FastBurninScratch* scratch) const { delete scratch; }

}  // namespace velmora
