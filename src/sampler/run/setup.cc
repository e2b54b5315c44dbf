#include "sampler/run/setup.h"

#include "numeric/mersenne_twister.h"
#include "sampler/api/domain.h"
#include "sampler/minka/minka_scratch.h"
#include "sampler/run/sampler_state.h"
#include "sampler/run/sampler_steps.h"

namespace velmora {
namespace {

// 2^32 + 1, not 2^32: the truncated quotient stays below its multiplier.
constexpr double kDrawDivisor = 4294967297.0;

void layOutTopicBlocks(SamplerState& s) {
  const VelmoraCall& call = s.call;
  s.classTopicEnd = s.layoutBlocks.allocate<int>(call.NC);
  s.classTopicEnd[0] = call.classTopics[0];
  for (int c = 1; c < call.NC; ++c)
    s.classTopicEnd[c] = s.classTopicEnd[c - 1] + call.classTopics[c];
  s.NT = 0;
  for (int c = 0; c < call.NC; ++c) s.NT += call.classTopics[c];
}

// Each block of the working vector comes from the class that owns it.
void allocateJointRuleScratch(SamplerState& s) {
  JointRuleScratch& j = s.joint;
  j.jointAlpha = j.blocks.allocate<double>(s.NT);
  j.prevAlpha = j.blocks.allocate<double>(s.NT);
  for (int t = 0; t < s.call.classTopics[0]; ++t) j.jointAlpha[t] = s.call.classAlpha[0][t];
  for (int c = 1; c < s.call.NC; ++c)
    for (int t = s.classTopicEnd[c - 1]; t < s.classTopicEnd[c]; ++t)
      j.jointAlpha[t] = s.call.classAlpha[c][t];
  if (usesDefinedAlphaScratch(s)) {
    j.docTopicAlpha = j.blocks.allocate<double>(static_cast<long long>(s.call.ND) * s.NT);
    j.psiDocTopicAlpha = j.blocks.allocate<double>(static_cast<long long>(s.call.ND) * s.NT);
  }
  j.psiPrevAlpha = j.blocks.allocate<double>(s.NT);
  j.blockDenominator = j.blocks.allocate<double>(s.call.NC);
}

void allocatePerClassRuleScratch(SamplerState& s) {
  PerClassRuleScratch& p = s.perClass;
  p.classNumerator = p.blocks.allocate<double>(s.NT);
  p.prevAlpha = p.blocks.allocate<double>(s.NT);
}

// The sparse sampler's call may hold no dense counts.
void drawFirstTopics(SamplerState& s) {
  const int NT = s.NT;
  for (int j = 0; j < s.call.ntokens; ++j) {
    const int w = s.call.tokenWord[j];
    const int d = s.call.tokenDoc[j];
    const int c = s.call.docClass[d];
    const domain::OpenTopics open = domain::openTopicsOf(s.classTopicEnd, c);
    const int t = open.at(drawOffset(open.count(), randomMT()));
    s.call.tokenTopic[j] = t;
    if (s.call.wordTopicCount != nullptr) s.call.wordTopicCount[w * NT + t] += 1;
    if (s.call.docTopicCount != nullptr) s.call.docTopicCount[d * NT + t] += 1;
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

// A forward Fisher-Yates shuffle; the last position takes no draw. A call
// that keeps no visiting order (sparse runs: a run spread over processes,
// or one whose caller wants none) takes the same draws, so that the
// generator goes on as it does with one.
void shuffleVisitingOrder(SamplerState& s) {
  if (s.call.tokenOrder == nullptr) {
    for (int j = 0; j <= s.call.ntokens - 2; ++j) randomMT();
    return;
  }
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

void setUpSampler(SamplerState& s) {
  s.steps = resolveSteps(s.options);
  layOutTopicBlocks(s);
  if (s.options.alphaRule == AlphaRule::kJointBlocks)
    allocateJointRuleScratch(s);
  else
    allocatePerClassRuleScratch(s);
  // The sparse sampler tallies its histograms in its own scratch.
  if (s.options.reestimateAlpha && s.options.alphaStep == AlphaStep::kMinka &&
      s.options.sampler == Sampler::kExact)
    allocateMinkaScratch(s);
  drawFirstTopics(s);
  clearSamples(s);
  shuffleVisitingOrder(s);
  s.steps.setUpScratch(s);
}

}  // namespace velmora
