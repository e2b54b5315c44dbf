// The seeds of many chains: chain c (1-based) of a run with --seed SEED is
// the run with --seed SEED + c - 1, so chain 1 is the run without --chains
// and any chain is reproduced alone by its own seed.
#pragma once

#include <climits>

namespace velmora::cli {

constexpr int kMaxChains = 64;
// The shortest burn-in whose last half splits into two halves of 2.
constexpr int kMinChainBurnin = 8;

inline int chainSeed(int seed, int chain) { return seed + (chain - 1); }

// Whether every chain's seed is an int.
inline bool chainSeedsFit(int seed, int chains) {
  return static_cast<long long>(seed) + (chains - 1) <= INT_MAX;
}

}  // namespace velmora::cli
