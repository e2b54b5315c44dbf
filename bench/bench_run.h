// A sampler state built from a corpus and a configuration, as fit() builds
// it, so that benchmarks can time one step at a time.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/run/run_iterations.h"
#include "sampler/run/sampler_state.h"
#include "sampler/run/sampler_steps.h"
#include "sampler/run/setup.h"
#include "standalone_host/standalone_host.h"

namespace velmora {

struct BenchRun {
  StandaloneHost standalone{nullptr};
  ScopedHost scopedHost{standalone.host()};
  Corpus corpus;
  FitConfig config;
  std::vector<std::vector<double>> alpha;
  std::vector<double*> classAlpha;
  std::vector<int> tokenTopic, tokenOrder, wordTopicCount, docTopicCount, topicCount;
  std::vector<double> topicWeight, loglikTrace;
  SamplerState s{};

  // burninParts: the fast joint alpha step's parts; 0 lets the run choose.
  BenchRun(const Corpus& c, const FitConfig& f, Kernel kernel, int burninParts = 0);
  static constexpr int kQuietIteration = 1;

  // One burn-in iteration that reports nothing; one sampling iteration's
  // sweep.
  void burninIteration();
  void sweepOnce() { s.steps.sweep(s); }
};

// The seconds one call of step takes.
template <typename Step>
double secondsOf(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace velmora
