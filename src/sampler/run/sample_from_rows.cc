#include "sampler/run/sample_from_rows.h"

#include "sampler/run/sampler_state.h"

namespace velmora {
namespace {

SampleCounts countsOf(const SamplerState& s) {
  SampleCounts counts;
  counts.NW = s.call.NW;
  counts.ND = s.call.ND;
  counts.NT = s.NT;
  counts.words = CountRows{s.sampleRows->wordStart, s.sampleRows->wordEntry};
  counts.docs = CountRows{s.sampleRows->docStart, s.sampleRows->docEntry};
  counts.topicCount = s.call.topicCount;
  counts.beta = s.loop.beta;
  counts.NWbeta = s.loop.NWbeta;
  counts.classAlpha = s.call.classAlpha;
  counts.docClass = s.call.docClass;
  return counts;
}

// Entry (row r, topic t) of a sample with the given number of rows, in the
// layout the run writes.
inline long long sampleIndex(const SamplerState& s, int rows, int r, int t) {
  return s.options.sampleLayout == SampleLayout::kRowMajor ? static_cast<long long>(r) * s.NT + t
                                                           : static_cast<long long>(t) * rows + r;
}

// Every entry as (count + beta) / (topic total + NW beta), a count of 0
// where the row has none, as from dense counts.
void writeWordEstimates(const SamplerState& s, const SampleCounts& counts, double* sample) {
  const int NT = s.NT;
  for (int w = 0; w < counts.NW; ++w) {
    for (int t = 0; t < NT; ++t)
      sample[sampleIndex(s, counts.NW, w, t)] =
          (0 + counts.beta) / (counts.topicCount[t] + counts.NWbeta);
    for (int k = counts.words.start[w]; k < counts.words.start[w + 1]; ++k) {
      const CountEntry e = counts.words.entry[k];
      sample[sampleIndex(s, counts.NW, w, e.topic)] =
          (e.count + counts.beta) / (counts.topicCount[e.topic] + counts.NWbeta);
    }
  }
}

// Each document's estimate uses its class's whole vector, entries outside
// the document's blocks included.
void writeDocEstimates(const SamplerState& s, const SampleCounts& counts, double* sample) {
  const int NT = s.NT;
  for (int d = 0; d < counts.ND; ++d) {
    const double* alpha = counts.classAlpha[counts.docClass[d]];
    int tokenSum = 0;
    for (int k = counts.docs.start[d]; k < counts.docs.start[d + 1]; ++k)
      tokenSum += counts.docs.entry[k].count;
    double alphaSum = 0.0;
    for (int t = 0; t < NT; ++t) alphaSum += alpha[t];
    const double denominator = alphaSum + tokenSum;
    for (int t = 0; t < NT; ++t)
      sample[sampleIndex(s, counts.ND, d, t)] = (0 + alpha[t]) / denominator;
    for (int k = counts.docs.start[d]; k < counts.docs.start[d + 1]; ++k) {
      const CountEntry e = counts.docs.entry[k];
      sample[sampleIndex(s, counts.ND, d, e.topic)] = (e.count + alpha[e.topic]) / denominator;
    }
  }
}

}  // namespace

void storeSampleFromRows(SamplerState& s) {
  const int k = s.loop.samplesTaken;
  const SampleCounts counts = countsOf(s);
  if (s.sampleBlocks.storeCounts != nullptr) {
    s.sampleBlocks.storeCounts(s.sampleBlocks.context, k, counts);
  } else {
    if (s.sampleBlocks.prepare != nullptr) s.sampleBlocks.prepare(s.sampleBlocks.context, k);
    writeWordEstimates(s, counts, s.call.wordTopicSamples[k]);
    writeDocEstimates(s, counts, s.call.docTopicSamples[k]);
  }
  releaseGroup(*s.sampleRows);
}

}  // namespace velmora
