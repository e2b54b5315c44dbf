// The inference's random numbers: one Mersenne Twister (std::mt19937, whose
// outputs the C++ standard fixes) for each document and purpose, seeded
// through std::seed_seq (also fixed by the standard) from the caller's seed,
// the purpose and the document's index; the uniform numbers are formed by
// hand from its outputs, so the draws are the same on every platform.
// A document's results depend on the seed and on that document alone: not
// on the other documents of the call, nor on the number of threads. The
// sampler's own generator is left untouched.
#pragma once

#include <cstdint>
#include <random>

namespace velmora::inference {

// What a stream is for: each gets its own stream of every document.
enum class StreamPurpose : std::uint32_t { foldIn = 1, likelihood = 2, heldOutSplit = 3 };

class DocumentGenerator {
 public:
  DocumentGenerator(std::uint64_t seed, StreamPurpose purpose, std::uint64_t index);

  // A uniform number in (0, 1): (x + 0.5) / 2^32 for a 32-bit output x.
  double uniform() { return (static_cast<double>(engine_()) + 0.5) * 0x1p-32; }

  // A uniform whole number in 0..n-1, n >= 1, exactly uniform (Lemire's
  // multiply-and-reject).
  std::uint32_t below(std::uint32_t n);

 private:
  std::mt19937 engine_;
};

}  // namespace velmora::inference
