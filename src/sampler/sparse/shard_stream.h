// The random stream of one shard of a partitioned sampler: a 64-bit
// Mersenne Twister of the C++ standard library, whose outputs the standard
// fixes for every platform, seeded through std::seed_seq (also fixed by
// the standard) from the run's seed, the shard and what the stream is for.
// Each shard's draws are its own, so the results do not depend on which
// thread samples a shard. The streams are not the defined run's generator,
// which they never touch.
#pragma once

#include <cstdint>
#include <random>

namespace velmora {

enum class StreamPurpose : std::uint32_t { firstTopics = 1, sweep = 2 };

class ShardStream {
 public:
  ShardStream(std::uint64_t seed, int shard, StreamPurpose purpose) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(shard), static_cast<std::uint32_t>(purpose)};
    engine_.seed(sequence);
  }

  // In [0, 1), on the grid of 2^-53.
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // In 0 .. n-1 for 0 < n < 2^31 (the product can round up to n).
  int below(int n) {
    const int k = static_cast<int>(uniform() * n);
    return k < n ? k : n - 1;
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace velmora
