// The burn-in steps one at a time, reference and fast side by side, on the
// synthetic corpus after a few iterations: updateAlpha, updateBeta and
// wordLoglik, and the three together, which must cost under about 5% of a
// sampling sweep. Items are tokens, as in sampler_bench.cc, so the rows
// compare directly with the sweep's.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_run.h"
#include "synthetic_corpus.h"

namespace velmora {
namespace {

enum class Step { kAlpha, kBeta, kLoglik, kAll };

std::unique_ptr<BenchRun> warmRun(int NT, Kernel kernel, int burninParts = 0) {
  SyntheticCorpusShape shape;
  if (NT == 20) {
    shape.sharedTopics = 6;
    shape.classes = 7;
  }
  static Corpus corpus[2];
  static FitConfig config[2];
  const int slot = NT == 20 ? 1 : 0;
  if (corpus[slot].tokenWord.empty()) makeSyntheticCorpus(shape, corpus[slot], config[slot]);
  auto run = std::make_unique<BenchRun>(corpus[slot], config[slot], kernel, burninParts);
  for (int k = 0; k < 3; ++k) run->burninIteration();
  return run;
}

void runStep(SamplerState& s, Step step) {
  if (step == Step::kAlpha || step == Step::kAll) s.steps.alphaStep(s);
  // The state keeps its beta, so that every round sees the same tables.
  if (step == Step::kBeta || step == Step::kAll) benchmark::DoNotOptimize(s.steps.betaStep(s));
  if (step == Step::kLoglik || step == Step::kAll) benchmark::DoNotOptimize(s.steps.wordLoglik(s));
}

void BM_BurninStep(benchmark::State& state, Step step, Kernel kernel) {
  auto run = warmRun(static_cast<int>(state.range(0)), kernel);
  for (auto _ : state) runStep(run->s, step);
  state.SetItemsProcessed(state.iterations() * run->s.call.ntokens);
}

// The fast alpha step in one pass and split into parts on threads (as
// many as the run chooses; one where it chooses one), by turns on two
// runs in the same state: the median ratio of one pass to the parts.
void BM_AlphaPartsSideBySide(benchmark::State& state) {
  auto onePass = warmRun(static_cast<int>(state.range(0)), Kernel::kFast, 1);
  auto inParts = warmRun(static_cast<int>(state.range(0)), Kernel::kFast);
  std::vector<double> ratio;
  for (auto _ : state) {
    const double one = secondsOf([&] { onePass->s.steps.alphaStep(onePass->s); });
    const double split = secondsOf([&] { inParts->s.steps.alphaStep(inParts->s); });
    ratio.push_back(one / split);
  }
  state.counters["parts"] = inParts->s.fastBurnin->parts;
  state.counters["one_pass_over_parts"] = median(ratio);
}

BENCHMARK(BM_AlphaPartsSideBySide)->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, alpha_reference, Step::kAlpha, Kernel::kReference)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, alpha_fast, Step::kAlpha, Kernel::kFast)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, beta_reference, Step::kBeta, Kernel::kReference)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, beta_fast, Step::kBeta, Kernel::kFast)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, loglik_reference, Step::kLoglik, Kernel::kReference)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, loglik_fast, Step::kLoglik, Kernel::kFast)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, all_reference, Step::kAll, Kernel::kReference)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninStep, all_fast, Step::kAll, Kernel::kFast)
    ->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
