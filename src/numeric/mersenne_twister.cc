#include "numeric/mersenne_twister.h"

namespace velmora {
namespace {

// Every word is kept in 32-bit unsigned arithmetic, which gives the same
// draws as the wider word of the 64-bit builds (only the low 32 bits of a
// product or a masked shift ever reach a stored word).
using Word = std::uint32_t;

constexpr int kStateLength = 624;
constexpr int kOffset = 397;
constexpr Word kMatrixWord = 0x9908B0DFu;
constexpr Word kUpperMask = 0x80000000u;
constexpr Word kLowerMask = 0x7FFFFFFFu;
constexpr Word kSeedingMultiplier = 69069u;
constexpr unsigned long kDefaultSeed = 4357ul;

// One word more than the block; the last is never given a value.
Word state[kStateLength + 1];
Word* next = nullptr;
int left = -1;  // -1 at load marks a generator that was never seeded

Word mixBits(Word current, Word following) {
  return (current & kUpperMask) | (following & kLowerMask);
}

Word twist(Word partner, Word current, Word following) {
  return partner ^ (mixBits(current, following) >> 1) ^
         ((following & 1u) ? kMatrixWord : 0u);
}

Word temper(Word y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

void seedMT(unsigned long seed) {
  Word x = static_cast<Word>(seed | 1ul);
  left = 0;
  state[0] = x;
  for (int j = 1; j < kStateLength; ++j) {
    x *= kSeedingMultiplier;
    state[j] = x;
  }
}

std::uint32_t reloadMT() {
  if (left < -1) seedMT(kDefaultSeed);
  left = kStateLength - 1;
  next = state + 1;
  // The refill runs in place in increasing k; each word is read with the
  // value it holds at that moment.
  int k = 0;
  for (; k < kStateLength - kOffset; ++k)
    state[k] = twist(state[k + kOffset], state[k], state[k + 1]);
  for (; k < kStateLength - 1; ++k)
    state[k] = twist(state[k + kOffset - kStateLength], state[k], state[k + 1]);
  state[k] = twist(state[kOffset - 1], state[k], state[0]);
  return temper(state[0]);
}

std::uint32_t randomMT() {
  if (--left < 0) return reloadMT();
  return temper(*next++);
}

GeneratorState saveMT() {
  GeneratorState saved{};
  for (int j = 0; j < kStateLength; ++j) saved.words[j] = state[j];
  saved.nextIndex = next == nullptr ? -1 : static_cast<std::int32_t>(next - state);
  saved.left = left;
  return saved;
}

bool isValidGeneratorState(const GeneratorState& saved) {
  if (saved.left < -1 || saved.left >= kStateLength) return false;
  if (saved.nextIndex < -1 || saved.nextIndex > kStateLength) return false;
  // With no draw left the next one refills before next is read; otherwise
  // next started at word 1 after the refill and moves one word a draw.
  return saved.left <= 0 || saved.nextIndex + saved.left == kStateLength;
}

void restoreMT(const GeneratorState& saved) {
  for (int j = 0; j < kStateLength; ++j) state[j] = saved.words[j];
  next = saved.nextIndex < 0 ? nullptr : state + saved.nextIndex;
  left = saved.left;
}

}  // namespace velmora
