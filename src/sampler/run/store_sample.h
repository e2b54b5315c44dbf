// The sampling step: the estimates of PHI and THETA from the counts.
#pragma once

namespace velmora {

struct SamplerState;

// Stores the next sample and reports it.
void storeSample(SamplerState& s);

}  // namespace velmora
