// The random stream of one shard of a partitioned sampler: xoshiro256**
// (Blackman and Vigna 2018), its state expanded from the run's seed, the
// shard and what the stream is for by splitmix64, as its authors advise.
// Both are fixed integer arithmetic, so the streams are the same on every
// platform. The standard library's 64-bit Mersenne Twister gave the same
// guarantee but took 7 to 12% of a sparse sweep; this takes a few
// instructions a draw. Each shard's draws are its own, so the results do
// not depend on which thread samples a shard. The streams are not the
// defined run's generator, which they never touch.
#pragma once

#include <cstdint>

namespace velmora {

enum class StreamPurpose : std::uint32_t { firstTopics = 1, sweep = 2 };

// splitmix64: the next output, advancing state.
inline std::uint64_t splitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class ShardStream {
 public:
  ShardStream(std::uint64_t seed, int shard, StreamPurpose purpose) {
    std::uint64_t mix = seed;
    mix = splitMix64(mix) ^ static_cast<std::uint32_t>(shard);
    mix = splitMix64(mix) ^ static_cast<std::uint32_t>(purpose);
    for (std::uint64_t& word : state_) word = splitMix64(mix);
  }

  // A stream from its four words of state (not all zero).
  static ShardStream fromState(const std::uint64_t (&state)[4]) {
    ShardStream stream(0, 0, StreamPurpose::sweep);
    for (int k = 0; k < 4; ++k) stream.state_[k] = state[k];
    return stream;
  }
  // Its four words of state, as fromState takes them (a checkpoint's).
  void saveState(std::uint64_t (&state)[4]) const {
    for (int k = 0; k < 4; ++k) state[k] = state_[k];
  }

  // The next 64 bits.
  std::uint64_t next() {
    const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t shifted = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
  }

  // In [0, 1), on the grid of 2^-53.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // In 0 .. n-1 for 0 < n < 2^31 (the product can round up to n).
  int below(int n) {
    const int k = static_cast<int>(uniform() * n);
    return k < n ? k : n - 1;
  }

 private:
  static std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state_[4];
};

}  // namespace velmora
