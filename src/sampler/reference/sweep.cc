#include "numeric/mersenne_twister.h"
#include "sampler/common/sampler_state.h"
#include "sampler/reference/reference_steps.h"

namespace velmora {
namespace {

constexpr double kTwoToMinus32 = 2.3283064365386963e-10;

}  // namespace

// The first topic whose running sum is not below the target. A target of 0
// or NaN stops at topic 0. Where the running sum never reaches the target
// (negative weights can cause that) the scan stops at the last topic.
int searchTopic(const double* topicWeight, int NT, double target) {
  int t = 0;
  double runningSum = topicWeight[0];
  while (target > runningSum && t < NT - 1) {
    ++t;
    runningSum += topicWeight[t];
  }
  return t;
}

void sweepReference(SamplerState& s) {
  const int NT = s.NT;
  const double beta = s.loop.beta;
  const double NWbeta = s.loop.NWbeta;
  for (int l = 0; l < s.call.ntokens; ++l) {
    const int i = s.call.tokenOrder[l];
    const int w = s.call.tokenWord[i];
    const int d = s.call.tokenDoc[i];
    const int oldTopic = s.call.tokenTopic[i];
    int* wordRow = s.call.wordTopicCount + w * NT;
    int* docRow = s.call.docTopicCount + d * NT;
    const double* alpha = s.call.classAlpha[s.call.docClass[d]];

    s.call.topicCount[oldTopic] -= 1;
    wordRow[oldTopic] -= 1;
    docRow[oldTopic] -= 1;

    // The collapsed conditional without the document-length denominator,
    // which is the same for every topic.
    double totalWeight = 0.0;
    for (int t = 0; t < NT; ++t) {
      const double weight =
          ((wordRow[t] + beta) / (s.call.topicCount[t] + NWbeta)) *
          (docRow[t] + alpha[t]);
      s.call.topicWeight[t] = weight;
      totalWeight += weight;
    }

    const double r = static_cast<double>(randomMT());
    const double target = (r * totalWeight) * kTwoToMinus32;
    const int newTopic = searchTopic(s.call.topicWeight, NT, target);

    s.call.tokenTopic[i] = newTopic;
    wordRow[newTopic] += 1;
    docRow[newTopic] += 1;
    s.call.topicCount[newTopic] += 1;
  }
}

}  // namespace velmora
