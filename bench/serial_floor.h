// The floor of a sweep that takes every topic: per token a chain of NT
// dependent double additions whose start depends on the previous token's
// result, so that no two tokens overlap. Every benchmark that reports a
// ratio to the floor takes it from here.
#pragma once

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace velmora {

class FloorChain {
 public:
  explicit FloorChain(int NT) : weight_(NT) {
    std::mt19937 engine(1);
    for (double& w : weight_) w = (engine() % 1000 + 1) * 1e-3;
  }
  void run(int tokens) {
    const int NT = static_cast<int>(weight_.size());
    for (int k = 0; k < tokens; ++k) {
      double runningSum = carry_;
      for (int t = 0; t < NT; ++t) runningSum += weight_[t];
      carry_ = runningSum * 1e-300;
    }
    benchmark::DoNotOptimize(carry_);
  }

 private:
  std::vector<double> weight_;
  double carry_ = 0.0;
};

inline constexpr int kFloorTokens = 1 << 16;

}  // namespace velmora
