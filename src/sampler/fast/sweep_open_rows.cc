// The fast sweep's visits on open rows: the same visits and draws as on
// whole rows, with each document's counts of its open topics read from its
// open row. A token outside its document's open topics is counted in the
// int counts; a visit of a document holding one takes every topic on the
// document's int row, its open entries brought up to date first.
#include <cstdint>

#include "sampler/common/sampler_state.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/fast/open_rows.h"
#include "sampler/fast/open_topics.h"
#include "sampler/fast/sweep_open_rows.h"
#include "sampler/fast/topic_weights.h"
#include "sampler/fast/visit_draws.h"
#include "sampler/fast/visit_prefetch.h"

namespace velmora {
namespace {

// Where a document's open row keeps topic t of its open topics: the
// shared topics at their own places, the block's after them.
struct OpenPlaces {
  int sharedEnd;
  int blockBegin;
  int blockEnd;
  int blockShift;  // sharedEnd - blockBegin

  bool outside(int t) const {
    return t >= sharedEnd &&
           static_cast<unsigned>(t - blockBegin) >= static_cast<unsigned>(blockEnd - blockBegin);
  }
  int place(int t) const { return t < sharedEnd ? t : t + blockShift; }
};

OpenPlaces openPlacesOf(const OpenTopics& open) {
  return {open.sharedEnd, open.blockBegin, open.blockEnd, open.sharedEnd - open.blockBegin};
}

// Document d's int row with its open entries from its open row, for a
// visit over every topic.
template <typename DocCount>
int* wholeRowOf(SamplerState& s, int d, const DocCount* openRow, const OpenPlaces& places) {
  int* row = s.call.docTopicCount + static_cast<long long>(d) * s.NT;
  for (int t = 0; t < places.sharedEnd; ++t) row[t] = openRow[t];
  for (int t = places.blockBegin; t < places.blockEnd; ++t) row[t] = openRow[places.place(t)];
  return row;
}

template <typename WordCount, typename DocCount>
void visitWith(SamplerState& s, WeighFunction<WordCount, DocCount> weighOpen,
               WeighFunction<WordCount, int> weighWhole, ScanFunction scan) {
  FastSweepScratch& f = *s.fastSweep;
  const double NWbeta = s.loop.NWbeta;
  double* denominator = f.topicDenominator;
  for (int t = 0; t < s.NT; ++t) denominator[t] = s.call.topicCount[t] + NWbeta;
  const OpenRows& rows = f.openRows;
  const int rowBytes = rows.width * static_cast<int>(sizeof(DocCount));

  for (int l = 0; l < s.call.ntokens; ++l) {
    if (l + kRowLookahead < s.call.ntokens) {
      prefetchRow<WordCount>(f.wordCounts, f.visitWord[l + kRowLookahead]);
      prefetchBytes(openRow<DocCount>(rows, f.visitDoc[l + kRowLookahead]), rowBytes);
    }
    const int d = f.visitDoc[l];
    const int c = s.call.docClass[d];
    const int oldTopic = f.visitTopic[l];
    WordCount* wordRow = packedRow<WordCount>(f.wordCounts, f.visitWord[l]);
    DocCount* docRow = openRow<DocCount>(rows, d);
    const OpenTopics open = openTopicsOf(s, c);
    const OpenPlaces places = openPlacesOf(open);

    s.call.topicCount[oldTopic] -= 1;
    wordRow[oldTopic] -= 1;
    denominator[oldTopic] = s.call.topicCount[oldTopic] + NWbeta;
    if (__builtin_expect(places.outside(oldTopic), 0)) {
      s.call.docTopicCount[static_cast<long long>(d) * s.NT + oldTopic] -= 1;
      f.tokensOutside[d] -= 1;
    } else {
      docRow[places.place(oldTopic)] -= 1;
    }

    const double* alpha = s.call.classAlpha[c];
    const int newTopic =
        __builtin_expect(f.tokensOutside[d] == 0, 1)
            ? drawAmongOpen(s, f, weighOpen, scan, wordRow, docRow, docRow + open.sharedEnd, alpha,
                            open)
            : drawAmongAll(s, f, weighWhole, scan, wordRow, wholeRowOf(s, d, docRow, places), alpha);

    f.visitTopic[l] = newTopic;
    wordRow[newTopic] += 1;
    s.call.topicCount[newTopic] += 1;
    denominator[newTopic] = s.call.topicCount[newTopic] + NWbeta;
    if (__builtin_expect(places.outside(newTopic), 0)) {
      s.call.docTopicCount[static_cast<long long>(d) * s.NT + newTopic] += 1;
      f.tokensOutside[d] += 1;
    } else {
      docRow[places.place(newTopic)] += 1;
    }
  }
}

template <typename WordCount>
void visitForOpenLayout(SamplerState& s, bool avx2) {
  const ScanFunction scan = scanningFor(avx2);
  const WeighFunction<WordCount, int> weighWhole = weighingFor<WordCount, int>(avx2);
  switch (s.fastSweep->openRows.layout) {
    case CountLayout::kBytes:
      return visitWith(s, weighingFor<WordCount, std::uint8_t>(avx2), weighWhole, scan);
    case CountLayout::kShorts:
      return visitWith(s, weighingFor<WordCount, std::uint16_t>(avx2), weighWhole, scan);
    case CountLayout::kInts: return visitWith(s, weighingFor<WordCount, int>(avx2), weighWhole, scan);
  }
}

}  // namespace

void visitOnOpenRows(SamplerState& s, bool avx2) {
  countTokensOutside(s, static_cast<const int*>(s.call.docTopicCount));
  copyIntoOpenRows(s.fastSweep->openRows);
  switch (s.fastSweep->wordCounts.layout) {
    case CountLayout::kBytes: visitForOpenLayout<std::uint8_t>(s, avx2); break;
    case CountLayout::kShorts: visitForOpenLayout<std::uint16_t>(s, avx2); break;
    case CountLayout::kInts: visitForOpenLayout<int>(s, avx2); break;
  }
  copyOutOfOpenRows(s.fastSweep->openRows);
}

}  // namespace velmora
