// A visit of a document whose weights outside its open topics (the shared
// block and its class's block) are all exactly +0.0: adding +0.0 leaves a
// running sum as it is (a running sum from 0.0 is never -0.0), so the
// chain of running sums need only pass through the open topics, and the
// scan finds the topic the whole chain would give by treating each run of
// other topics as one value. That is so where beta and NW*beta are
// positive and every quotient (n_wt + beta) / (n_t + NW*beta) is finite,
// the class's alpha is 0 on every other topic, and the document holds no
// token there.
#pragma once

#include "sampler/api/domain.h"
#include "sampler/common/sampler_state.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/fast/topic_weights.h"

namespace velmora {

using domain::OpenTopics;

// Class c's open topics (domain.h) in the run's layout.
inline OpenTopics openTopicsOf(const SamplerState& s, int c) {
  return domain::openTopicsOf(s.classTopicEnd, c);
}

inline bool isOutside(const OpenTopics& open, int t) { return !open.holds(t); }

// Whether every class's alpha is 0 (of either sign) outside its open
// topics.
bool alphaIsZeroOutside(const SamplerState& s);
// Whether, for this sweep, every weight outside a document's open topics
// is +0.0 wherever the document holds no token there.
bool outsideWeightsAreZero(const SamplerState& s);

// tokensOutside[d]: document d's tokens outside its open topics, from
// document rows of NT counts each from row0 on (the packed rows or the int
// counts).
template <typename DocCount>
void countTokensOutside(SamplerState& s, const DocCount* row0) {
  const int NT = s.NT;
  for (int d = 0; d < s.call.ND; ++d) {
    const DocCount* row = row0 + static_cast<long long>(d) * NT;
    const OpenTopics open = openTopicsOf(s, s.call.docClass[d]);
    int outside = 0;
    for (int t = open.sharedEnd; t < open.blockBegin; ++t) outside += row[t];
    for (int t = open.blockEnd; t < NT; ++t) outside += row[t];
    s.fastSweep->tokensOutside[d] = outside;
  }
}

// The topic the defined scan over all NT running sums stops at, from the
// running sums of the open topics alone in cumulativeWeight (at their
// topics' places): the shared block's ending at sharedSum, the class
// block's at total.
int scanOpenTopics(ScanFunction scan, const double* cumulativeWeight, int NT,
                   const OpenTopics& open, double sharedSum, double total, double target);

}  // namespace velmora
