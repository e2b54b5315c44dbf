// The sound alpha step: one step of Minka's fixed point for each
// Dirichlet, from histograms of the non-zero counts (update_alpha_minka.cc).
#pragma once

namespace velmora {

struct SamplerState;

void updateAlphaMinka(SamplerState& s);

}  // namespace velmora
