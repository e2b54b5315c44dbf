// The fast kernels of the run's steps: the reference's visits, draws,
// values and sums, arranged for speed, with the same bits where doubles
// are evaluated in their own width (sampler_steps.h chooses them only
// there).
#pragma once

namespace velmora {

struct SamplerState;

// The fast sweep with the AVX2 forms of its per-visit pieces, for a
// processor that has them (avx2FormsRun), and without them.
void sweepFastAvx2(SamplerState& s);
void sweepFastPortable(SamplerState& s);
// The joint block rule's defined alpha step, Minka's step for beta and
// the word log-likelihood.
void updateAlphaFast(SamplerState& s);
double updateBetaFast(const SamplerState& s);
double wordLoglikFast(const SamplerState& s);

}  // namespace velmora
