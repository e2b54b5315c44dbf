#include "sampler/api/argument_banner.h"

#include "host/host.h"

namespace velmora {

void printArgumentBanner(int NW, int ND, int NT, int NC, const int* classTopics,
                         int N, int NS, int LAG, int SEED, int ntokens) {
  hostPrintf("Arguments:\n");
  hostPrintf("Number of words      NW = %d\n", NW);
  hostPrintf("Number of docs       ND = %d\n", ND);
  hostPrintf("Number of topics     NT = %d\n", NT);
  for (int c = 0; c < NC; ++c)
    hostPrintf("Number of topics class %d: %d\n", c, classTopics[c]);
  hostPrintf("Number of cases      NC = %d\n", NC);
  hostPrintf("Number of burnin iterations N = %d\n", N);
  hostPrintf("Number of samples: %d\n", NS);
  hostPrintf("Iternations between samples: %d\n", LAG);
  hostPrintf("Seed number            = %d\n", SEED);
  hostPrintf("Number of tokens       = %d\n", ntokens);
}

}  // namespace velmora
