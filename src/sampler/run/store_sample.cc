#include "host/host.h"
#include "sampler/run/sample_from_rows.h"
#include "sampler/run/sampler_state.h"
#include "sampler/run/store_sample.h"

namespace velmora {
namespace {

// Entry (row r, topic t) of a sample with the given number of rows, in the
// layout the run writes.
inline int sampleIndex(const SamplerState& s, int rows, int r, int t) {
  return s.options.sampleLayout == SampleLayout::kRowMajor ? r * s.NT + t : t * rows + r;
}

void storeWordEstimates(const SamplerState& s, double* sample) {
  const int NT = s.NT;
  for (int w = 0; w < s.call.NW; ++w)
    for (int t = 0; t < NT; ++t)
      sample[sampleIndex(s, s.call.NW, w, t)] =
          (s.call.wordTopicCount[w * NT + t] + s.loop.beta) / (s.call.topicCount[t] + s.loop.NWbeta);
}

// Each document's estimate uses its class's whole vector, entries outside
// the document's blocks included.
void storeDocEstimates(const SamplerState& s, double* sample) {
  const int NT = s.NT;
  for (int d = 0; d < s.call.ND; ++d) {
    const int* docRow = s.call.docTopicCount + d * NT;
    const double* alpha = s.call.classAlpha[s.call.docClass[d]];
    int tokenSum = 0;
    for (int t = 0; t < NT; ++t) tokenSum += docRow[t];
    double alphaSum = 0.0;
    for (int t = 0; t < NT; ++t) alphaSum += alpha[t];
    const double denominator = alphaSum + tokenSum;
    for (int t = 0; t < NT; ++t)
      sample[sampleIndex(s, s.call.ND, d, t)] = (docRow[t] + alpha[t]) / denominator;
  }
}

// The sparse sampler's sweep leaves the sample's rows of counts.
void writeSample(SamplerState& s) {
  if (s.sampleRows->made) {
    storeSampleFromRows(s);
    return;
  }
  if (s.sampleBlocks.prepare != nullptr)
    s.sampleBlocks.prepare(s.sampleBlocks.context, s.loop.samplesTaken);
  storeWordEstimates(s, s.call.wordTopicSamples[s.loop.samplesTaken]);
  storeDocEstimates(s, s.call.docTopicSamples[s.loop.samplesTaken]);
}

}  // namespace

// Spread over processes, only the one that takes the whole state writes
// the sample; the others count it.
void storeSample(SamplerState& s) {
  if (takesWholeState(s.options.exchange)) writeSample(s);
  s.loop.samplesTaken += 1;
  hostPrintf("Obtain sample: %d/%d, beta=%f\n", s.loop.samplesTaken, s.call.NS, s.loop.beta);
  hostDrawnow();
}

}  // namespace velmora
