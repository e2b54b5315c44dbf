// The sound alpha step: one step of Minka's fixed point for each
// Dirichlet, from histograms of the non-zero counts (update_alpha_minka.cc).
#pragma once

namespace velmora {

struct SamplerState;

// Under the joint block rule, and under the per-class rule.
void updateJointAlphaMinka(SamplerState& s);
void updatePerClassAlphaMinka(SamplerState& s);

}  // namespace velmora
