// The run's steps, one table resolved once at set-up from the options, the
// processor's features and the way it evaluates doubles; no step asks
// again. A form of the steps is one engine: its sweep, its defined joint
// alpha step, its beta step and log-likelihood, and its own scratch. A new
// sampler is one more form in the table of sampler_steps.cc.
#pragma once

#include <vector>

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

// The steps the options ask for on this machine. Where doubles are
// evaluated wider than their type (x87) the bits depend on where the
// compiler rounds, so every kernel there is the reference form; kFast is
// the AVX2 form where the processor has AVX2, else the portable one.
SamplerSteps resolveSteps(const SamplerOptions& options);

// Every form this machine runs, the reference first: the forms the tests
// compare, each under its own name.
std::vector<const SamplerSteps*> availableForms();

}  // namespace velmora
