#include <cfloat>

#include "numeric/digamma_lgamma.h"
#include "sampler/common/sampler_state.h"
#include "sampler/reference/reference_steps.h"

namespace velmora {
namespace {

// Where a count is positive the cache takes the count plus the old alpha
// and its digamma; elsewhere it keeps what it held (possibly stale, or the
// initial 0.0).
void refreshDocTopicCache(SamplerState& s) {
  const int NT = s.NT;
  for (int d = 0; d < s.call.ND; ++d) {
    for (int t = 0; t < NT; ++t) {
      const int n = s.call.docTopicCount[d * NT + t];
      if (n > 0) {
        const double value = n + s.joint.prevAlpha[t];
        s.joint.docTopicAlpha[d * NT + t] = value;
        s.joint.psiDocTopicAlpha[d * NT + t] = psi(value);
      }
    }
  }
}

// A document enters the shared block's denominator and, if its class is
// c >= 1, block c's. Stored entries above 0.0 take part, stale ones too.
void sumBlockDenominators(SamplerState& s) {
  const int NT = s.NT;
  for (int c = 0; c < s.call.NC; ++c) s.joint.blockDenominator[c] = 0.0;
  for (int d = 0; d < s.call.ND; ++d) {
    const double* stored = s.joint.docTopicAlpha + d * NT;
    double storedSum = 0.0;
    double alphaSum = 0.0;
    for (int t = 0; t < NT; ++t) {
      if (stored[t] > 0.0) {
        storedSum += stored[t];
        alphaSum += s.joint.prevAlpha[t];
      }
    }
    const double delta = psi(storedSum) - psi(alphaSum);
    s.joint.blockDenominator[0] = delta + s.joint.blockDenominator[0];
    const int c = s.call.docClass[d];
    if (c > 0) s.joint.blockDenominator[c] = delta + s.joint.blockDenominator[c];
  }
}

// The new alpha of topic t of block c from the documents of the block's
// set: every document for the shared block, class c's for block c.
void updateBlock(SamplerState& s, int c, int firstTopic, int endTopic) {
  const int NT = s.NT;
  for (int t = firstTopic; t < endTopic; ++t) {
    double numerator = 0.0;
    for (int d = 0; d < s.call.ND; ++d) {
      if (c != 0 && s.call.docClass[d] != c) continue;
      numerator += s.joint.psiDocTopicAlpha[d * NT + t] - s.joint.psiPrevAlpha[t];
    }
    s.joint.jointAlpha[t] = (numerator / s.joint.blockDenominator[c]) * s.joint.prevAlpha[t];
  }
}

}  // namespace

void snapshotAlpha(SamplerState& s) {
  for (int t = 0; t < s.NT; ++t) {
    s.joint.prevAlpha[t] = s.joint.jointAlpha[t];
    s.joint.psiPrevAlpha[t] = psi(s.joint.jointAlpha[t]);
  }
}

void noteAlphaEntryKept(SamplerState& s) {
  if (s.guard.alphaEntriesKept == 0) s.guard.firstKeptIteration = s.guard.alphaStepIteration;
  s.guard.alphaEntriesKept += 1;
}

// A separate pass over the stored values, so that the step's own
// arithmetic is exactly as it would be without the guard. A zero entry
// stays a zero without a note: where the step makes it -0.0 (or +0.0)
// that zero is the step's own result and stands; where the step makes it
// NaN (its psi(0) terms overflow the sum) the entry keeps its zero.
void keepJointAlphaInRange(SamplerState& s) {
  if (!s.options.guardAlphaStep) return;
  for (int t = 0; t < s.NT; ++t) {
    const double updated = s.joint.jointAlpha[t];
    if (updated > 0.0 && updated <= DBL_MAX) continue;
    const double previous = s.joint.prevAlpha[t];
    if (previous == 0.0 && updated == 0.0) continue;
    if (previous > 0.0) noteAlphaEntryKept(s);
    s.joint.jointAlpha[t] = previous;
  }
}

// The shared block goes into every class vector, block c into class c's.
void writeBackJointAlpha(SamplerState& s) {
  for (int c = 0; c < s.call.NC; ++c)
    for (int t = 0; t < s.classTopicEnd[0]; ++t)
      s.call.classAlpha[c][t] = s.joint.jointAlpha[t];
  for (int c = 1; c < s.call.NC; ++c)
    for (int t = s.classTopicEnd[c - 1]; t < s.classTopicEnd[c]; ++t)
      s.call.classAlpha[c][t] = s.joint.jointAlpha[t];
}

void updateAlphaReference(SamplerState& s) {
  snapshotAlpha(s);
  refreshDocTopicCache(s);
  sumBlockDenominators(s);
  updateBlock(s, 0, 0, s.call.classTopics[0]);
  for (int c = 1; c < s.call.NC; ++c)
    updateBlock(s, c, s.classTopicEnd[c - 1], s.classTopicEnd[c]);
  keepJointAlphaInRange(s);
  writeBackJointAlpha(s);
}

}  // namespace velmora
