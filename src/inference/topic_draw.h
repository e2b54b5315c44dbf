// The draw at the heart of fold-in and of the likelihood estimator: a
// token's topic among its document's open topics, with weights
// (n_k + alpha_k) * phi(w, k). The first factor is held per document and
// updated where a count changes; the second is the token's row of PHI,
// gathered once per document. No division per topic.
//
// The open topics are padded to a multiple of four with weights of zero,
// and the weights are summed in groups of four, ((w0 + w1) + (w2 + w3)),
// the groups' sums then added in order: a chain of K/4 dependent additions
// instead of K. The order is fixed, so the draws are the same bits on
// every build that evaluates doubles in their own width.
#pragma once

namespace velmora::inference {

constexpr int kGroup = 4;

inline int paddedTopicCount(int K) { return (K + kGroup - 1) / kGroup * kGroup; }

// The sum of the four weights from k on.
inline double groupWeight(const double* phiRow, const double* docWeight, int k) {
  return (docWeight[k] * phiRow[k] + docWeight[k + 1] * phiRow[k + 1]) +
         (docWeight[k + 2] * phiRow[k + 2] + docWeight[k + 3] * phiRow[k + 3]);
}

// The sum of the weights over Kp (a multiple of four) padded topics.
inline double weightTotal(const double* phiRow, const double* docWeight, int Kp) {
  double total = 0.0;
  for (int k = 0; k < Kp; k += kGroup) total += groupWeight(phiRow, docWeight, k);
  return total;
}

// Where rounding puts the target at or past the end of the topics it
// falls in: the last topic up to `from` with a positive weight.
int lastWeightedTopic(const double* phiRow, const double* docWeight, int from);

// The running weights of the group sums, from the first group on, into
// groupEnd; returns the total.
inline double fillGroupEnds(const double* phiRow, const double* docWeight, int Kp,
                            double* groupEnd) {
  double running = 0.0;
  for (int g = 0; g < Kp / kGroup; ++g) {
    running += groupWeight(phiRow, docWeight, g * kGroup);
    groupEnd[g] = running;
  }
  return running;
}

// The topic whose stretch [W_{k-1}, W_k) of the running weight holds the
// target: the group by its end, then the topic within it; never a topic of
// weight zero.
inline int searchTopic(const double* phiRow, const double* docWeight, int Kp, double target,
                       const double* groupEnd) {
  const int groups = Kp / kGroup;
  int g = 0;
  while (g < groups - 1 && !(target < groupEnd[g])) ++g;
  const int first = g * kGroup;
  double partial = g == 0 ? 0.0 : groupEnd[g - 1];
  for (int k = first; k < first + kGroup - 1; ++k) {
    partial += docWeight[k] * phiRow[k];
    if (target < partial) return k;
  }
  const int last = first + kGroup - 1;
  return docWeight[last] * phiRow[last] > 0.0 ? last
                                              : lastWeightedTopic(phiRow, docWeight, last);
}

// The topic k whose stretch [W_{k-1}, W_k) of the running weight holds
// uniform * total, uniform in (0, 1); never a topic of weight zero.
// groupEnd is scratch of Kp/4 doubles. The total must be positive.
inline int drawTopic(const double* phiRow, const double* docWeight, int Kp, double uniform,
                     double* groupEnd) {
  const double target = uniform * fillGroupEnds(phiRow, docWeight, Kp, groupEnd);
  return searchTopic(phiRow, docWeight, Kp, target, groupEnd);
}

// The same draw, asking first whether the target lies in the stretch of
// topic `likely` (a token's topic before its redraw, which it keeps most
// of the time once the chain has settled): one branch the processor
// predicts well in place of a search it mispredicts. The stretch's ends
// are the search's own partial sums, so the topic is always drawTopic's.
inline int drawTopicNear(const double* phiRow, const double* docWeight, int Kp, double uniform,
                         double* groupEnd, int likely) {
  const double target = uniform * fillGroupEnds(phiRow, docWeight, Kp, groupEnd);
  const int g = likely / kGroup;
  const double weight = docWeight[likely] * phiRow[likely];
  double low = g == 0 ? 0.0 : groupEnd[g - 1];
  for (int k = g * kGroup; k < likely; ++k) low += docWeight[k] * phiRow[k];
  const double high = likely % kGroup == kGroup - 1 ? groupEnd[g] : low + weight;
  const bool inGroup = (g == 0 || groupEnd[g - 1] <= target) &&
                       (g == Kp / kGroup - 1 || target < groupEnd[g]);
  if (weight > 0.0 && inGroup && low <= target && target < high) return likely;
  return searchTopic(phiRow, docWeight, Kp, target, groupEnd);
}

// The same draw in the plain form, one running sum in topic order over the
// K topics, that drawTopic is tested against.
int drawTopicReference(const double* phiRow, const double* docWeight, int K, double uniform);

}  // namespace velmora::inference
