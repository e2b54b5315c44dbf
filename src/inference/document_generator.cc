#include "inference/document_generator.h"

namespace velmora::inference {
namespace {

// SplitMix64: each call advances x by the golden gamma and mixes it.
std::uint64_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

DocumentGenerator::DocumentGenerator(std::uint64_t seed, StreamPurpose purpose,
                                     std::uint64_t index) {
  // Each of the three inputs passes through a mixing step before the next
  // joins, so nearby seeds, purposes and indices give unrelated states.
  std::uint64_t x = seed;
  x = splitMix(x) ^ static_cast<std::uint64_t>(purpose);
  x = splitMix(x) ^ index;
  for (std::uint64_t& word : state_) word = splitMix(x);
}

}  // namespace velmora::inference
