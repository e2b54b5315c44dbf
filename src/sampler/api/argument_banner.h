#pragma once

namespace velmora {

// The seed value the generator takes for a call's SEED: 2*SEED + 1 modulo
// 2^32.
unsigned long generatorSeedFor(int SEED);

// The argument banner printed before the sampler runs, one line per print.
void printArgumentBanner(int NW, int ND, int NT, int NC, const int* classTopics,
                         int N, int NS, int LAG, int SEED, int ntokens);

}  // namespace velmora
