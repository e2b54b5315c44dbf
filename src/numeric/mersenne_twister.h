// The system's one source of random numbers: a 32-bit Mersenne Twister
// (MT19937) with its own seeding. The state is private to this module.
#pragma once

#include <cstdint>

namespace velmora {

// Replaces the whole state from the low 32 bits of seed; the next draw refills.
void seedMT(unsigned long seed);

// Refills the state and returns the first draw of the fresh block. A
// generator that was never seeded is seeded with 4357 first.
std::uint32_t reloadMT();

// The next draw, a whole number in [0, 2^32).
std::uint32_t randomMT();

// The whole state: the block of words, the place of the next draw in it
// and the draws left before the next refill; for a checkpoint.
struct GeneratorState {
  std::uint32_t words[624];
  std::int32_t nextIndex;  // -1: no draw made since seeding
  std::int32_t left;
};
GeneratorState saveMT();
// Whether the state is one the generator can hold (saveMT's, unchanged).
bool isValidGeneratorState(const GeneratorState& state);
// Continues from a state saveMT gave; the draws then go on as they would have.
void restoreMT(const GeneratorState& state);

}  // namespace velmora
