// The run's steps, one table resolved once at set-up from the options, the
// processor's features and the way it evaluates doubles; no step asks
// again. A form of the steps is one engine: its sweep, its defined joint
// alpha step, its beta step and log-likelihood, and its own scratch. A new
// sampler is one more form in the table of sampler_steps.cc.
#pragma once

#include <vector>

#include "sampler/api/velmora.h"
#include "sampler/common/step_table.h"

namespace velmora {

// The steps the options ask for on this machine. Where doubles are
// evaluated wider than their type (x87) the bits depend on where the
// compiler rounds, so every kernel there is the reference form; kFast is
// the AVX2 form where the processor has AVX2, else the portable one.
SamplerSteps resolveSteps(const SamplerOptions& options);

// Every form this machine runs, the reference first: the forms the tests
// compare, each under its own name.
std::vector<const SamplerSteps*> availableForms();

}  // namespace velmora
