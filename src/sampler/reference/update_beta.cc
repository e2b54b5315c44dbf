#include "numeric/digamma_lgamma.h"
#include "sampler/common/sampler_state.h"
#include "sampler/reference/reference_steps.h"

namespace velmora {

// Minka's fixed-point step for a symmetric Dirichlet over the words, from
// the beta and NW*beta of the start of the iteration.
double updateBetaReference(const SamplerState& s) {
  const double b = s.loop.beta;
  const double B = s.loop.NWbeta;
  const int cellCount = s.call.NW * s.NT;

  double wordSum = 0.0;
  for (int i = 0; i < cellCount; ++i) wordSum += psi(s.call.wordTopicCount[i] + b);
  const double p = psi(b);
  double topicSum = 0.0;
  for (int t = 0; t < s.NT; ++t) topicSum += psi(s.call.topicCount[t] + B);
  const double q = psi(B);

  return ((wordSum - static_cast<double>(cellCount) * p) * b) /
         ((topicSum - static_cast<double>(s.NT) * q) * static_cast<double>(s.call.NW));
}

}  // namespace velmora
