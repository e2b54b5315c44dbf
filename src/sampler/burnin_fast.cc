#include "sampler/sampler_state.h"

namespace velmora {

// Placeholders until the table-driven forms land: the reference forms.
void updateAlphaFast(SamplerState& s) { updateAlphaReference(s); }
double updateBetaFast(const SamplerState& s) { return updateBetaReference(s); }
double wordLoglikFast(const SamplerState& s) { return wordLoglikReference(s); }

}  // namespace velmora
