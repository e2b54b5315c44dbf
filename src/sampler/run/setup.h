// The run's set-up: the topic layout, the alpha rule's scratch (and the
// minka step's), the first topics, cleared samples, the visiting order,
// and then the kernels' scratch. Draws 2*ntokens - 1 outputs.
#pragma once

namespace velmora {

struct SamplerState;

// The state holds the call and the options.
void setUpSampler(SamplerState& s);

// The topic offset 0..K-1 that a generator output r picks among K topics.
int drawOffset(int K, unsigned int r);
// The first topic of a token of class c for offset x among its open topics.
int firstTopicForOffset(const int* classTopics, const int* classTopicEnd,
                        int c, int x);

}  // namespace velmora
