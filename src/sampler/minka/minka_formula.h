// The minka alpha step's arithmetic over finished histograms of the
// non-zero counts, one implementation for every sampler: the exact
// sampler's step tallies them from the dense document-topic counts, the
// sparse sampler's from its lists. One step of Minka's fixed point,
//   new a(t) = a(t) * sum_d [psi(n(d,t) + a(t)) - psi(a(t))]
//                   / sum_d [psi(N(d) + A(d)) - psi(A(d))],
// over the pools of the run's rule; an entry keeps its value where the step
// has nothing to go on (a zero entry, an unused topic, a pool without
// tokens) or where it would leave the positive, finite range.
#pragma once

#include "sampler/minka/count_histograms.h"

namespace velmora {

// a * numerator / denominator, or a where that is not positive and finite
// or lies outside the priors' sound range (domain::alphaEntryIsSound).
double minkaValue(double a, double numerator, double denominator);

// The joint block rule: topicHistograms holds, a row a topic, the counts of
// its pool (every document for a shared topic, class c's for a topic of
// block c); lengthHistograms the documents' lengths, a row a class.
struct JointMinkaInputs {
  int NT;
  int NC;
  const int* classTopicEnd;  // NC: block c ends (exclusive) there
  const CountHistograms* topicHistograms;
  const CountHistograms* lengthHistograms;
};

// The working vector jointAlpha (NT, each block from the class that owns
// it) one step on, and written back to the class vectors: the shared block
// into every vector, block c into class c's. prevAlpha (NT) and
// blockDenominator (NC) are the step's scratch.
void minkaJointStep(const JointMinkaInputs& in, double* jointAlpha, double* prevAlpha,
                    double* blockDenominator, double** classAlpha);

// The per-class rule: class c's vector alpha (NT) one step on from its
// pool, its own documents and class 0's: class0Histograms holds class 0's
// counts, a row a topic, and for c > 0 classHistograms class c's.
void minkaClassStep(double* alpha, int NT, int c, const CountHistograms& class0Histograms,
                    const CountHistograms* classHistograms,
                    const CountHistograms& lengthHistograms);

}  // namespace velmora
