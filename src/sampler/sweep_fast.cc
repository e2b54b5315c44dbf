// The fast sweep: the same visits, draws and arithmetic as the reference,
// arranged so that only the running sum stays a serial chain: the weights
// of a visit are formed four at a time where the processor has AVX2, the
// search scans the stored running sums instead of forming them a second
// time, the tokens are read in visiting order and the count rows of later
// visits are prefetched. topicWeight is left untouched (its content after a
// sweep has no meaning).
#include <cfloat>

#include "numeric/mersenne_twister.h"
#include "sampler/sampler_state.h"
#include "sampler/topic_weights.h"
#include "sampler/visit_prefetch.h"

namespace velmora {
namespace {

constexpr double kTwoToMinus32 = 2.3283064365386963e-10;

template <typename DocCount>
void sweepWith(SamplerState& s, const TopicKernels& kernels, DocCount* docCounts) {
  const WeighFunction<DocCount> weigh = weighFor<DocCount>(kernels);
  const int NT = s.NT;
  const double beta = s.beta;
  const double NWbeta = s.NWbeta;
  double* denominator = s.topicDenominator;
  for (int t = 0; t < NT; ++t) denominator[t] = s.topicCount[t] + NWbeta;
  for (int l = 0; l < s.ntokens; ++l) s.visitTopic[l] = s.tokenTopic[s.tokenOrder[l]];

  for (int l = 0; l < s.ntokens; ++l) {
    if (l + kRowLookahead < s.ntokens) prefetchRows(s, docCounts, l + kRowLookahead);
    const int d = s.visitDoc[l];
    const int oldTopic = s.visitTopic[l];
    int* wordRow = s.wordTopicCount + s.visitWord[l] * NT;
    DocCount* docRow = docCounts + d * NT;

    s.topicCount[oldTopic] -= 1;
    wordRow[oldTopic] -= 1;
    docRow[oldTopic] -= 1;
    denominator[oldTopic] = s.topicCount[oldTopic] + NWbeta;

    const double totalWeight = weigh(wordRow, docRow, denominator,
                                     s.classAlpha[s.docClass[d]], beta, NT,
                                     s.cumulativeWeight);
    const double r = static_cast<double>(randomMT());
    const double target = (r * totalWeight) * kTwoToMinus32;
    const int newTopic = kernels.scan(s.cumulativeWeight, NT, target);

    s.visitTopic[l] = newTopic;
    wordRow[newTopic] += 1;
    docRow[newTopic] += 1;
    s.topicCount[newTopic] += 1;
    denominator[newTopic] = s.topicCount[newTopic] + NWbeta;
  }
  for (int l = 0; l < s.ntokens; ++l) s.tokenTopic[s.tokenOrder[l]] = s.visitTopic[l];
}

// The sweep on the narrow copy of the document counts: no count exceeds
// its document's length, which the copy's type holds.
template <typename DocCount>
void sweepNarrow(SamplerState& s, const TopicKernels& kernels, DocCount* docCounts) {
  const int cells = s.ND * s.NT;
  for (int i = 0; i < cells; ++i) docCounts[i] = static_cast<DocCount>(s.docTopicCount[i]);
  sweepWith(s, kernels, docCounts);
  for (int i = 0; i < cells; ++i) s.docTopicCount[i] = docCounts[i];
}

void sweepOn(SamplerState& s, const TopicKernels& kernels) {
  if (s.byteDocTopicCount != nullptr)
    sweepNarrow(s, kernels, s.byteDocTopicCount);
  else if (s.shortDocTopicCount != nullptr)
    sweepNarrow(s, kernels, s.shortDocTopicCount);
  else
    sweepWith(s, kernels, s.docTopicCount);
}

}  // namespace

void sweepFastPortable(SamplerState& s) { sweepOn(s, portableTopicKernels()); }

void sweepFast(SamplerState& s) {
#if FLT_EVAL_METHOD != 0
  // Where doubles are evaluated in wider registers (x87) the results depend
  // on where the compiler rounds; there the reference is the fast path too.
  sweepReference(s);
#else
  sweepOn(s, topicKernels());
#endif
}

}  // namespace velmora
