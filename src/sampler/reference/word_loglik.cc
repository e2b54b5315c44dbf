#include "numeric/digamma_lgamma.h"
#include "sampler/common/sampler_state.h"
#include "sampler/reference/reference_steps.h"

namespace velmora {

// log p(words | topics) with each topic's word distribution integrated out
// under the symmetric Dirichlet(beta).
double wordLoglikReference(const SamplerState& s) {
  const int NT = s.NT;
  const double b = s.loop.beta;
  const double B = s.loop.NWbeta;
  double L = 0.0;
  for (int t = 0; t < NT; ++t) {
    double G = 0.0;
    for (int w = 0; w < s.call.NW; ++w) G += lgamma(s.call.wordTopicCount[w * NT + t] + b);
    L = (G - lgamma(s.call.topicCount[t] + B)) + L;
  }
  return static_cast<double>(NT) *
             (lgamma(B) - lgamma(b) * static_cast<double>(s.call.NW)) +
         L;
}

}  // namespace velmora
