// The burn-in's progress report.
#pragma once

namespace velmora {

struct SamplerState;

// Whether a burn-in iteration reports its progress (its beta and alpha as
// they are after its sweep).
bool burninProgressDue(int iteration);
void printBurninProgress(const SamplerState& s, int iteration, double loglik);

}  // namespace velmora
