#include "inference/topic_draw.h"

namespace velmora::inference {

int lastWeightedTopic(const double* phiRow, const double* docWeight, int from) {
  for (int k = from; k > 0; --k)
    if (docWeight[k] * phiRow[k] > 0.0) return k;
  return 0;
}

int drawTopicReference(const double* phiRow, const double* docWeight, int K, double uniform) {
  double total = 0.0;
  for (int k = 0; k < K; ++k) total += docWeight[k] * phiRow[k];
  const double target = uniform * total;
  double running = 0.0;
  for (int k = 0; k < K; ++k) {
    running += docWeight[k] * phiRow[k];
    if (target < running) return k;
  }
  return lastWeightedTopic(phiRow, docWeight, K - 1);
}

}  // namespace velmora::inference
