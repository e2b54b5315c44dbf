#pragma once

namespace velmora {

// The argument banner printed before the sampler runs, one line per print.
void printArgumentBanner(int NW, int ND, int NT, int NC, const int* classTopics,
                         int N, int NS, int LAG, int SEED, int ntokens);

}  // namespace velmora
