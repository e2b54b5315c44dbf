// The run's steps in the form its kernel asks for.
#pragma once

namespace velmora {

struct SamplerState;

void sweep(SamplerState& s);
void updateAlpha(SamplerState& s);
double updateBeta(const SamplerState& s);
double wordLoglik(const SamplerState& s);

}  // namespace velmora
