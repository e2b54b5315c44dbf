// A sample made from rows of non-zero counts (the sparse sampler's, which
// keeps no dense counts): handed to the host as its counts where the host
// takes them so, else written into the sample's two blocks with the bits
// of the estimates from dense counts.
#pragma once

namespace velmora {

struct SamplerState;

// Stores sample s.loop.samplesTaken from s.sampleRows.
void storeSampleFromRows(SamplerState& s);

}  // namespace velmora
