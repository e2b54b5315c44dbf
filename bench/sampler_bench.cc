// Per-token cost of the sweep and of a burn-in iteration, reference and
// fast side by side, and the floor: NT dependent additions per token.
// Items are tokens, so items_per_second compares directly across rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench_run.h"
#include "demo_corpus.h"
#include "synthetic_corpus.h"

namespace velmora {
namespace {

// The synthetic corpus at NT = 100 with few words and documents, so that
// its counts stay in the processor's caches: the sweep without waiting for
// memory.
constexpr int kInCache = 1;

SyntheticCorpusShape shapeFor(int NT) {
  SyntheticCorpusShape shape;
  if (NT == kInCache) {
    shape.NW = 500;
    shape.ND = 2000;
  }
  if (NT == 20) {
    shape.sharedTopics = 6;
    shape.classes = 7;
  }
  return shape;
}

struct Prepared {
  Corpus corpus;
  FitConfig config;
};

// The demo corpus stands as NT = 0: 8 shared topics and 4 a class, as
// `make demo` fits it, read from VELMORA_DEMO_CORPUS (examples/kjv).
constexpr int kDemo = 0;

const Prepared& preparedCorpus(int NT) {
  static std::map<int, std::unique_ptr<Prepared>> cache;
  auto& slot = cache[NT];
  if (!slot) {
    slot = std::make_unique<Prepared>();
    if (NT == kDemo) {
      const char* directory = std::getenv("VELMORA_DEMO_CORPUS");
      if (!readDemoCorpus(directory ? directory : "examples/kjv", 8, 4,
                          slot->corpus, slot->config)) {
        std::fprintf(stderr, "cannot read the demo corpus; set VELMORA_DEMO_CORPUS\n");
        std::exit(1);
      }
    } else {
      makeSyntheticCorpus(shapeFor(NT), slot->corpus, slot->config);
    }
  }
  return *slot;
}

// A few iterations first, so that the counts are past the random start.
std::unique_ptr<BenchRun> warmRun(int NT, Kernel kernel,
                                  DocumentRows rows = DocumentRows::kAutomatic) {
  const Prepared& prepared = preparedCorpus(NT);
  FitConfig config = prepared.config;
  config.options.documentRows = rows;
  auto run = std::make_unique<BenchRun>(prepared.corpus, config, kernel);
  for (int k = 0; k < 3; ++k) run->burninIteration();
  return run;
}

void BM_Sweep(benchmark::State& state, Kernel kernel) {
  auto run = warmRun(static_cast<int>(state.range(0)), kernel);
  for (auto _ : state) run->sweepOnce();
  state.SetItemsProcessed(state.iterations() * run->s.call.ntokens);
}

void BM_BurninIteration(benchmark::State& state, Kernel kernel) {
  auto run = warmRun(static_cast<int>(state.range(0)), kernel);
  for (auto _ : state) run->burninIteration();
  state.SetItemsProcessed(state.iterations() * run->s.call.ntokens);
}

// The floor: per token a chain of NT dependent double additions whose start
// depends on the previous token's result, so no two tokens overlap.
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

constexpr int kFloorTokens = 1 << 16;

void BM_Floor(benchmark::State& state) {
  FloorChain chain(static_cast<int>(state.range(0)));
  for (auto _ : state) chain.run(kFloorTokens);
  state.SetItemsProcessed(state.iterations() * kFloorTokens);
}

// The ratios, side by side: each iteration times one reference sweep, one
// fast sweep and the floor for as many tokens right after each other, so
// that the machine's slower moments fall on all three; the counters are
// the medians of the iterations' ratios.
void BM_SweepSideBySide(benchmark::State& state) {
  const int NT = static_cast<int>(state.range(0));
  auto reference = warmRun(NT, Kernel::kReference);
  auto fast = warmRun(NT, Kernel::kFast);
  FloorChain chain(NT == kDemo ? 32 : NT == kInCache ? 100 : NT);
  const int tokens = fast->s.call.ntokens;
  std::vector<double> speedup, overFloor;
  for (auto _ : state) {
    const double referenceSeconds = secondsOf([&] { reference->sweepOnce(); });
    const double fastSeconds = secondsOf([&] { fast->sweepOnce(); });
    const double floorSeconds =
        secondsOf([&] { chain.run(kFloorTokens); }) * tokens / kFloorTokens;
    speedup.push_back(referenceSeconds / fastSeconds);
    overFloor.push_back(fastSeconds / floorSeconds);
  }
  state.counters["fast_speedup"] = median(speedup);
  state.counters["fast_over_floor"] = median(overFloor);
}

// The fast sweep on whole document rows against the same sweep on open
// rows (which every corpus here allows), by turns in each iteration: what
// the run's choice of rows is made from.
void BM_OpenRowsSideBySide(benchmark::State& state) {
  const int NT = static_cast<int>(state.range(0));
  auto whole = warmRun(NT, Kernel::kFast, DocumentRows::kWhole);
  auto open = warmRun(NT, Kernel::kFast, DocumentRows::kOpen);
  std::vector<double> ratio;
  for (auto _ : state) {
    const double wholeSeconds = secondsOf([&] { whole->sweepOnce(); });
    const double openSeconds = secondsOf([&] { open->sweepOnce(); });
    ratio.push_back(wholeSeconds / openSeconds);
  }
  state.counters["whole_over_open"] = median(ratio);
}

// A burn-in iteration against a sampling iteration of the same kernel, by
// turns in each iteration.
void BM_BurninOverSampling(benchmark::State& state, Kernel kernel) {
  auto run = warmRun(static_cast<int>(state.range(0)), kernel);
  std::vector<double> ratio;
  for (auto _ : state) {
    const double burnin = secondsOf([&] { run->burninIteration(); });
    const double sampling = secondsOf([&] { run->sweepOnce(); });
    ratio.push_back(burnin / sampling);
  }
  state.counters["burnin_over_sampling"] = median(ratio);
}

BENCHMARK(BM_Floor)->Arg(100)->Arg(32)->Arg(20);
// Arguments: NT of the synthetic corpus, 0 for the demo corpus (NT = 32),
// or 1 for the small synthetic corpus at NT = 100 whose counts stay in cache.
BENCHMARK_CAPTURE(BM_Sweep, reference, Kernel::kReference)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Arg(kInCache)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sweep, fast, Kernel::kFast)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Arg(kInCache)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninIteration, reference, Kernel::kReference)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninIteration, fast, Kernel::kFast)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepSideBySide)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Arg(kInCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRowsSideBySide)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Arg(kInCache)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninOverSampling, reference, Kernel::kReference)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BurninOverSampling, fast, Kernel::kFast)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
