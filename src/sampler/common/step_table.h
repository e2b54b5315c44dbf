// The table of a run's steps, one form of them for each engine: its
// sweep, its alpha step, its beta step and log-likelihood, and its own
// scratch's set-up and releases. The run resolves the table once at set-up
// (run/sampler_steps.h) and holds it in its state; no step asks again.
#pragma once

#include "sampler/api/velmora.h"

namespace velmora {

struct SamplerState;

struct SamplerSteps {
  using Step = void (*)(SamplerState& s);
  using Estimate = double (*)(const SamplerState& s);

  // The form's name ("reference", "fast_avx2", "fast_portable"), which the
  // tests are named by, and the kernel option that selects it.
  const char* form;
  Kernel kernel;
  // The form's scratch: made once the first topics are drawn and the
  // visiting order shuffled; the burn-in steps' given back as the burn-in
  // ends, the sweep's after the last sweep.
  Step setUpScratch;
  Step releaseBurninScratch;
  Step releaseSweepScratch;

  Step sweep;
  // Alpha by the run's rule and step; a step that keeps alpha where the
  // run does not re-estimate it.
  Step alphaStep;
  // The next beta, or beta as it is where the run does not re-estimate it.
  Estimate betaStep;
  Estimate wordLoglik;
  // Whether a burn-in iteration's log-likelihood and beta step may run
  // beside the next iteration's alpha step (run_iterations.cc).
  bool overlapsBurnin;
};

}  // namespace velmora
