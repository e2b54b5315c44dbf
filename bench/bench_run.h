// A sampler state built from a corpus and a configuration, as fit() builds
// it, so that benchmarks can time one step at a time.
#pragma once

#include <vector>

#include "host/standalone_host.h"
#include "sampler/fit.h"
#include "sampler/sampler_state.h"

namespace velmora {

struct BenchRun {
  StandaloneHost standalone{nullptr};
  ScopedHost scopedHost{standalone.host()};
  Corpus corpus;
  FitConfig config;
  std::vector<std::vector<double>> alpha;
  std::vector<double*> classAlpha;
  std::vector<int> tokenTopic, tokenOrder, wordTopicCount, docTopicCount, topicCount;
  std::vector<double> topicWeight;
  SamplerState s{};

  BenchRun(const Corpus& c, const FitConfig& f, Kernel kernel);
  // One burn-in iteration without its report; one sampling iteration's sweep.
  void burninIteration();
  void sweepOnce() { sweep(s); }
};

}  // namespace velmora
