#include "inference/document_generator.h"

namespace velmora::inference {

DocumentGenerator::DocumentGenerator(std::uint64_t seed, StreamPurpose purpose,
                                     std::uint64_t index) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         static_cast<std::uint32_t>(purpose), static_cast<std::uint32_t>(index),
                         static_cast<std::uint32_t>(index >> 32)};
  engine_.seed(sequence);
}

std::uint32_t DocumentGenerator::below(std::uint32_t n) {
  std::uint64_t product = static_cast<std::uint64_t>(engine_()) * n;
  auto low = static_cast<std::uint32_t>(product);
  if (low < n) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(engine_()) * n;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

}  // namespace velmora::inference
