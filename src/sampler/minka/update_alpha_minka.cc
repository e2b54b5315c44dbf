// The sound alpha step: one step of Minka's fixed point for each Dirichlet
// the documents draw from,
//   new a(t) = a(t) * sum_d [psi(n(d,t) + a(t)) - psi(a(t))]
//                   / sum_d [psi(N(d) + A(d)) - psi(A(d))],
// over the pools of the run's rule, where N(d) is the document's length and
// A(d) the total of its class's vector. A zero count adds nothing, so both
// sums come from histograms of the non-zero counts and of the lengths.
//
// Under the joint rule a shared topic's pool is every document and a topic
// of block c's the documents of class c, and each document's total is that
// of its class's vector as the write-back leaves it. Under the per-class
// rule class c's vector is re-estimated from its pool alone: its own
// documents and those of class 0.
//
// An entry keeps its value where the step has nothing to go on: a zero
// entry, a topic no document of its pool uses, a pool without tokens.
#include <cfloat>
#include <cstddef>

#include "numeric/digamma_lgamma.h"
#include "sampler/api/domain.h"
#include "sampler/minka/count_histograms.h"
#include "sampler/minka/minka_step.h"
#include "sampler/reference/reference_steps.h"
#include "sampler/run/sampler_state.h"

namespace velmora {
namespace {

double minkaValue(double a, double numerator, double denominator) {
  if (!(a > 0.0) || !(numerator > 0.0) || !(denominator > 0.0)) return a;
  const double updated = a * (numerator / denominator);
  return updated > 0.0 && updated <= DBL_MAX ? updated : a;
}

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
  CountHistograms& h = s.minka.topicHistograms;
  clearCountHistograms(h);
  for (int d = 0; d < s.call.ND; ++d) {
    const int* row = countRow(s, d);
    const domain::OpenTopics open = domain::openTopicsOf(s.classTopicEnd, s.call.docClass[d]);
    tallyRange(h, row, 0, open.sharedEnd);
    tallyRange(h, row, open.blockBegin, open.blockEnd);
  }
  finishCountHistograms(h);
}

// Class c's vector as the write-back of jointAlpha leaves it, summed.
double classTotalAfterWriteBack(const SamplerState& s, int c) {
  const domain::OpenTopics open = domain::openTopicsOf(s.classTopicEnd, c);
  double total = 0.0;
  for (int t = 0; t < s.NT; ++t)
    total += open.holds(t) ? s.joint.jointAlpha[t] : s.call.classAlpha[c][t];
  return total;
}

// sum over class c's documents of psi(N(d) + A) - psi(A).
double lengthTerm(const SamplerState& s, int c, double A) {
  return A > 0.0 ? digammaSumOfRow(s.minka.lengthHistograms, c, A) : 0.0;
}

}  // namespace

void updateJointAlphaMinka(SamplerState& s) {
  for (int t = 0; t < s.NT; ++t) s.joint.prevAlpha[t] = s.joint.jointAlpha[t];
  tallyOpenTopics(s);
  s.joint.blockDenominator[0] = 0.0;
  for (int c = 0; c < s.call.NC; ++c) {
    const double classTerm = lengthTerm(s, c, classTotalAfterWriteBack(s, c));
    s.joint.blockDenominator[0] += classTerm;
    if (c > 0) s.joint.blockDenominator[c] = classTerm;
  }
  for (int c = 0; c < s.call.NC; ++c) {
    const int first = c == 0 ? 0 : s.classTopicEnd[c - 1];
    for (int t = first; t < s.classTopicEnd[c]; ++t) {
      const double a = s.joint.prevAlpha[t];
      const double numerator = a > 0.0 ? digammaSumOfRow(s.minka.topicHistograms, t, a) : 0.0;
      s.joint.jointAlpha[t] = minkaValue(a, numerator, s.joint.blockDenominator[c]);
    }
  }
  writeBackJointAlpha(s);
}

namespace {

// Per-class rule: the documents of class c, every topic.
void tallyClass(SamplerState& s, CountHistograms& h, int c) {
  clearCountHistograms(h);
  for (int d = 0; d < s.call.ND; ++d)
    if (s.call.docClass[d] == c) tallyRange(h, countRow(s, d), 0, s.NT);
  finishCountHistograms(h);
}

void updateClassVectorMinka(SamplerState& s, int c) {
  double* alpha = s.call.classAlpha[c];
  double total = 0.0;
  for (int t = 0; t < s.NT; ++t) total += alpha[t];
  double denominator = lengthTerm(s, c, total);
  if (c > 0) denominator += lengthTerm(s, 0, total);
  if (c > 0) tallyClass(s, s.minka.poolHistograms, c);
  for (int t = 0; t < s.NT; ++t) {
    const double a = alpha[t];
    if (!(a > 0.0)) continue;
    double numerator = digammaSumOfRow(s.minka.topicHistograms, t, a);
    if (c > 0) numerator += digammaSumOfRow(s.minka.poolHistograms, t, a);
    alpha[t] = minkaValue(a, numerator, denominator);
  }
}

}  // namespace

void updatePerClassAlphaMinka(SamplerState& s) {
  tallyClass(s, s.minka.topicHistograms, 0);
  for (int c = 0; c < s.call.NC; ++c) updateClassVectorMinka(s, c);
}

}  // namespace velmora
