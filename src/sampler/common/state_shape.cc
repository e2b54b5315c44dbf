/*
 * Works out from the call, the options and an iteration count alone which scratch is still held
 * and how many samples are stored.
 */
#include "sampler/common/state_shape.h"

namespace velmora {

std::string section::wordSample(int k) { return "run.sample.word." + std::to_string(k); }
std::string section::docSample(int k) { return "run.sample.doc." + std::to_string(k); }

StateShape stateShape(const VelmoraCall& call, const SamplerOptions& options, int iterationsDone) {
  StateShape shape;
  for (int c = 0; c < call.NC; ++c) shape.NT += call.classTopics[c];
  shape.totalIterations =
      static_cast<int>(call.N + static_cast<long long>(call.NS) * call.LAG);
  // False already at iterationsDone == N, which clears joint, snapshot and perClass too.
  shape.burninScratch = iterationsDone < call.N;
  const bool jointRule = options.alphaRule == AlphaRule::kJointBlocks;
  shape.joint = shape.burninScratch && jointRule;
  shape.snapshot =
      shape.joint && options.reestimateAlpha && options.alphaStep == AlphaStep::kDefined;
  shape.perClass = shape.burninScratch && !jointRule;
  return shape;
}

int samplesStoredBefore(const VelmoraCall& call, int iterationsDone) {
  if (call.LAG <= 0 || iterationsDone <= call.N) return 0;
  // The multiples of LAG in [0, x): ceil(x / LAG).
  const auto multiplesBelow = [&call](long long x) { return (x + call.LAG - 1) / call.LAG; };
  // With N = 10, LAG = 4 and 13 iterations done, 4 - 3 = 1 sample: the one at iteration 12.
  return static_cast<int>(multiplesBelow(iterationsDone) - multiplesBelow(call.N));
}

}  // namespace velmora
