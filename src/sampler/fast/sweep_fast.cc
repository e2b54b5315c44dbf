// The fast sweep: the same visits, draws and arithmetic as the reference,
// arranged so that only the running sum stays a serial chain: the weights
// of a visit are formed four at a time where the processor has AVX2, the
// search scans the stored running sums instead of forming them a second
// time, the tokens are read in visiting order, the counts are kept in the
// narrowest width each row allows and the rows of later visits are
// prefetched. topicWeight is left untouched (its content after a sweep has
// no meaning).
#include <cstdint>

#include "sampler/common/sampler_state.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/fast/fast_steps.h"
#include "sampler/fast/open_rows.h"
#include "sampler/fast/open_topics.h"
#include "sampler/fast/sweep_open_rows.h"
#include "sampler/fast/topic_weights.h"
#include "sampler/fast/visit_draws.h"
#include "sampler/fast/visit_prefetch.h"

namespace velmora {
namespace {

template <typename WordCount, typename DocCount>
void sweepWith(SamplerState& s, WeighFunction<WordCount, DocCount> weigh, ScanFunction scan) {
  FastSweepScratch& f = *s.fastSweep;
  const int NT = s.NT;
  const double NWbeta = s.loop.NWbeta;
  double* denominator = f.topicDenominator;
  for (int t = 0; t < NT; ++t) denominator[t] = s.call.topicCount[t] + NWbeta;
  const bool zeroOutside = outsideWeightsAreZero(s);
  if (zeroOutside) countTokensOutside(s, packedRow<DocCount>(f.docCounts, 0));

  for (int l = 0; l < s.call.ntokens; ++l) {
    if (l + kRowLookahead < s.call.ntokens) {
      prefetchRow<WordCount>(f.wordCounts, f.visitWord[l + kRowLookahead]);
      prefetchRow<DocCount>(f.docCounts, f.visitDoc[l + kRowLookahead]);
    }
    const int d = f.visitDoc[l];
    const int c = s.call.docClass[d];
    const int oldTopic = f.visitTopic[l];
    WordCount* wordRow = packedRow<WordCount>(f.wordCounts, f.visitWord[l]);
    DocCount* docRow = packedRow<DocCount>(f.docCounts, d);

    s.call.topicCount[oldTopic] -= 1;
    wordRow[oldTopic] -= 1;
    docRow[oldTopic] -= 1;
    denominator[oldTopic] = s.call.topicCount[oldTopic] + NWbeta;

    int newTopic;
    if (zeroOutside) {
      const OpenTopics open = openTopicsOf(s, c);
      if (isOutside(open, oldTopic)) f.tokensOutside[d] -= 1;
      newTopic = f.tokensOutside[d] == 0
                     ? drawAmongOpen(s, f, weigh, scan, wordRow, docRow, docRow + open.blockBegin,
                                     s.call.classAlpha[c], open)
                     : drawAmongAll(s, f, weigh, scan, wordRow, docRow, s.call.classAlpha[c]);
      if (isOutside(open, newTopic)) f.tokensOutside[d] += 1;
    } else {
      newTopic = drawAmongAll(s, f, weigh, scan, wordRow, docRow, s.call.classAlpha[c]);
    }

    f.visitTopic[l] = newTopic;
    wordRow[newTopic] += 1;
    docRow[newTopic] += 1;
    s.call.topicCount[newTopic] += 1;
    denominator[newTopic] = s.call.topicCount[newTopic] + NWbeta;
  }
}

template <typename WordCount>
void sweepForDocLayout(SamplerState& s, bool avx2) {
  const ScanFunction scan = scanningFor(avx2);
  switch (s.fastSweep->docCounts.layout) {
    case CountLayout::kBytes: return sweepWith(s, weighingFor<WordCount, std::uint8_t>(avx2), scan);
    case CountLayout::kShorts: return sweepWith(s, weighingFor<WordCount, std::uint16_t>(avx2), scan);
    case CountLayout::kInts: return sweepWith(s, weighingFor<WordCount, int>(avx2), scan);
  }
}

// The visits on whole document rows, in the form for this sweep's layouts
// of word and document rows.
void visitOnWholeRows(SamplerState& s, bool avx2) {
  copyIntoPackedRows(s.fastSweep->docCounts);
  switch (s.fastSweep->wordCounts.layout) {
    case CountLayout::kBytes: sweepForDocLayout<std::uint8_t>(s, avx2); break;
    case CountLayout::kShorts: sweepForDocLayout<std::uint16_t>(s, avx2); break;
    case CountLayout::kInts: sweepForDocLayout<int>(s, avx2); break;
  }
  copyOutOfPackedRows(s.fastSweep->docCounts);
}

// The visits on the open rows where the run keeps them and this sweep's
// weights outside the open topics are all +0.0; otherwise on whole rows
// (the int counts themselves where the run keeps open rows).
void sweepOn(SamplerState& s, bool avx2) {
  FastSweepScratch& f = *s.fastSweep;
  for (int l = 0; l < s.call.ntokens; ++l) f.visitTopic[l] = s.call.tokenTopic[s.call.tokenOrder[l]];
  copyIntoPackedRows(f.wordCounts);
  if (f.openRows.row0 != nullptr && outsideWeightsAreZero(s))
    visitOnOpenRows(s, avx2);
  else
    visitOnWholeRows(s, avx2);
  copyOutOfPackedRows(f.wordCounts);
  for (int l = 0; l < s.call.ntokens; ++l) s.call.tokenTopic[s.call.tokenOrder[l]] = f.visitTopic[l];
}

}  // namespace

void sweepFastAvx2(SamplerState& s) { sweepOn(s, true); }

void sweepFastPortable(SamplerState& s) { sweepOn(s, false); }

}  // namespace velmora
