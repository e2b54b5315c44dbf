// The word log-likelihood with the reference's sums, each lgamma(n + beta)
// of a cell taken from a table of the small counts. The rows are walked in
// storage order with the NT sums G(t) running side by side, each still
// adding its terms in ascending w.
#include <cstddef>

#include "numeric/count_tables.h"
#include "numeric/digamma_lgamma.h"
#include "sampler/fast/burnin_fast.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/fast/fast_steps.h"

namespace velmora {

double wordLoglikFast(const SamplerState& s) {
  const int NT = s.NT;
  const double b = s.loop.beta;
  const double B = s.loop.NWbeta;

  const int tableSize = countTableSize(s);
  double lgammaOfCount[kCountTableBound];
  fillLgammaTable(b, tableSize, lgammaOfCount);
  // The state's scratch, not the state, changes here.
  double* topicSum = s.fastBurnin->loglikTopicSums;
  for (int t = 0; t < NT; ++t) topicSum[t] = 0.0;
  for (int w = 0; w < s.call.NW; ++w) {
    const int* row = s.call.wordTopicCount + static_cast<std::size_t>(w) * NT;
    for (int t = 0; t < NT; ++t) {
      const int n = row[t];
      topicSum[t] += n >= 0 && n < tableSize ? lgammaOfCount[n] : lgamma(n + b);
    }
  }
  double L = 0.0;
  for (int t = 0; t < NT; ++t) L = (topicSum[t] - lgamma(s.call.topicCount[t] + B)) + L;
  return static_cast<double>(NT) *
             (lgamma(B) - lgamma(b) * static_cast<double>(s.call.NW)) +
         L;
}

}  // namespace velmora
