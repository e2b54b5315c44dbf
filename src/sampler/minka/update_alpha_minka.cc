// The sound alpha step of the exact sampler: one step of Minka's fixed
// point for each Dirichlet the documents draw from (minka_formula.h), over
// the pools of the run's rule, where N(d) is the document's length and
// A(d) the total of its class's vector. A zero count adds nothing, so both
// sums come from histograms of the non-zero counts, tallied here from the
// dense document-topic counts, and of the lengths.
//
// Under the joint rule a shared topic's pool is every document and a topic
// of block c's the documents of class c, and each document's total is that
// of its class's vector as the write-back leaves it. Under the per-class
// rule class c's vector is re-estimated from its pool alone: its own
// documents and those of class 0.
//
// An entry keeps its value where the step has nothing to go on: a zero
// entry, a topic no document of its pool uses, a pool without tokens.
#include <cstddef>

#include "sampler/api/domain.h"
#include "sampler/common/sampler_state.h"
#include "sampler/minka/count_histograms.h"
#include "sampler/minka/minka_formula.h"
#include "sampler/minka/minka_scratch.h"
#include "sampler/minka/minka_step.h"

namespace velmora {
namespace {

const int* countRow(const SamplerState& s, int d) {
  return s.call.docTopicCount + static_cast<std::size_t>(d) * s.NT;
}

void tallyRange(CountHistograms& h, const int* row, int first, int end) {
  for (int t = first; t < end; ++t)
    if (row[t] > 0) tallyCount(h, t, row[t]);
}

// Joint rule: every document's open topics, the shared block's and its
// own block's.
void tallyOpenTopics(SamplerState& s) {
  CountHistograms& h = s.minka->topicHistograms;
  clearCountHistograms(h);
  for (int d = 0; d < s.call.ND; ++d) {
    const int* row = countRow(s, d);
    const domain::OpenTopics open = domain::openTopicsOf(s.classTopicEnd, s.call.docClass[d]);
    tallyRange(h, row, 0, open.sharedEnd);
    tallyRange(h, row, open.blockBegin, open.blockEnd);
  }
  finishCountHistograms(h);
}

// Per-class rule: the documents of class c, every topic.
void tallyClass(SamplerState& s, CountHistograms& h, int c) {
  clearCountHistograms(h);
  for (int d = 0; d < s.call.ND; ++d)
    if (s.call.docClass[d] == c) tallyRange(h, countRow(s, d), 0, s.NT);
  finishCountHistograms(h);
}

}  // namespace

void updateJointAlphaMinka(SamplerState& s) {
  tallyOpenTopics(s);
  const JointMinkaInputs in{s.NT, s.call.NC, s.classTopicEnd, &s.minka->topicHistograms,
                            &s.minka->lengthHistograms};
  minkaJointStep(in, s.joint.jointAlpha, s.joint.prevAlpha, s.joint.blockDenominator,
                 s.call.classAlpha);
}

void updatePerClassAlphaMinka(SamplerState& s) {
  tallyClass(s, s.minka->topicHistograms, 0);
  for (int c = 0; c < s.call.NC; ++c) {
    if (c > 0) tallyClass(s, s.minka->poolHistograms, c);
    minkaClassStep(s.call.classAlpha[c], s.NT, c, s.minka->topicHistograms,
                   &s.minka->poolHistograms, s.minka->lengthHistograms);
  }
}

}  // namespace velmora
