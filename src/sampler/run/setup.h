// The run's set-up: the topic layout, the alpha rule's scratch (and the
// minka step's), the first topics, cleared samples, the visiting order,
// and then the kernels' scratch. Draws 2*ntokens - 1 outputs.
#pragma once

namespace velmora {

struct SamplerState;

// The state holds the call and the options.
void setUpSampler(SamplerState& s);

// The topic offset 0..K-1 that a generator output r picks among K topics;
// a token's first topic is its class's open topic at that offset
// (domain::OpenTopics::at).
int drawOffset(int K, unsigned int r);

}  // namespace velmora
