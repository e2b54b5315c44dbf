// The inference's random numbers: a generator of its own for each document
// and purpose, so that a document's results depend on the seed, the
// document and its index alone (not on the other documents of the call,
// nor on the number of threads), and the sampler's Mersenne Twister is left
// untouched. The generator is xoshiro256** (Blackman and Vigna 2018):
// 32 bytes of state, set from the seed, the purpose and the index by
// SplitMix64 in a few nanoseconds, where a Mersenne Twister's 2.5 KB would
// cost microseconds for every short document. Integer arithmetic only and
// the uniform numbers formed by hand, so the draws are the same on every
// platform.
#pragma once

#include <cstdint>

namespace velmora::inference {

// What a stream is for: each gets its own stream of every document.
enum class StreamPurpose : std::uint32_t {
  kFoldIn = 1,
  kLikelihood = 2,
  kHeldOutSplit = 3,
  kClassFoldIn = 4,  // the fast class prediction's chain
};

class DocumentGenerator {
 public:
  DocumentGenerator(std::uint64_t seed, StreamPurpose purpose, std::uint64_t index);

  // The next 64 bits.
  std::uint64_t next() {
    const std::uint64_t result = rotate(state_[1] * 5, 7) * 9;
    const std::uint64_t shifted = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = rotate(state_[3], 45);
    return result;
  }

  // A uniform number in (0, 1): (x + 0.5) / 2^52 for the top 52 bits x,
  // exact in a double, from 2^-53 to 1 - 2^-53.
  double uniform() { return (static_cast<double>(next() >> 12) + 0.5) * 0x1p-52; }

  // A uniform whole number in 0..n-1, n >= 1, exactly uniform (Lemire's
  // multiply-and-reject on 32 bits). Inline: the estimator's rejuvenation
  // calls it for every redraw once a document is past its window.
  std::uint32_t below(std::uint32_t n) {
    std::uint64_t product = (next() >> 32) * n;
    auto low = static_cast<std::uint32_t>(product);
    if (low < n) {
      const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
      while (low < threshold) {
        product = (next() >> 32) * n;
        low = static_cast<std::uint32_t>(product);
      }
    }
    return static_cast<std::uint32_t>(product >> 32);
  }

 private:
  static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t state_[4];
};

}  // namespace velmora::inference
