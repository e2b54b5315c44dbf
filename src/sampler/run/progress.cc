#include "host/host.h"
#include "sampler/run/progress.h"
#include "sampler/run/sampler_state.h"

namespace velmora {

bool burninProgressDue(int iteration) { return iteration % 10 == 0; }

// Every tenth burn-in iteration: the iteration line, then, under the joint
// rule, the alpha line (each value followed by a blank) and an empty line.
void printBurninProgress(const SamplerState& s, int iteration, double loglik) {
  if (!burninProgressDue(iteration)) return;
  hostPrintf("Burnin iteration: %d/%d, beta=%f, loglik=%f\n", iteration,
             s.loop.totalIterations, s.loop.beta, loglik);
  if (s.options.alphaRule == AlphaRule::kJointBlocks) {
    hostPrintf("alpha= ");
    for (int t = 0; t < s.NT; ++t) hostPrintf("%f ", s.joint.jointAlpha[t]);
    hostPrintf("\n");
    hostPrintf("\n");
  }
  hostDrawnow();
}

}  // namespace velmora
