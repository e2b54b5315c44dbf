// What a checkpoint costs (docs/performance.md): capturing the run's state
// and writing it to disk as `velmora fit` does (a temporary file, fsync,
// rename, the directory's fsync), on the demo corpus and on a synthetic
// corpus of 5 million tokens, during the burn-in of the defined alpha step
// (the largest state: the snapshot of 2*ND*NT doubles) and during the
// sampling phase with every sample kept so far.
//   velmora_checkpoint_bench [benchmark options]   (VELMORA_DEMO_CORPUS: examples/kjv)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/checkpoint/checkpoint_file.h"
#include "demo_corpus.h"
#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"
#include "synthetic_corpus.h"

namespace velmora {
namespace {

constexpr int kDemo = 0;
constexpr int kFiveMillion = 5;

void prepare(int which, Corpus& corpus, FitConfig& config) {
  if (which == kDemo) {
    const char* directory = std::getenv("VELMORA_DEMO_CORPUS");
    if (!readDemoCorpus(directory ? directory : "examples/kjv", 8, 4, corpus, config)) {
      std::fprintf(stderr, "cannot read the demo corpus; set VELMORA_DEMO_CORPUS\n");
      std::exit(1);
    }
    return;
  }
  SyntheticCorpusShape shape;
  shape.meanDocLength = 100;  // 50,000 documents: 5 million tokens
  makeSyntheticCorpus(shape, corpus, config);
}

// Runs N = 3, NS = 2, LAG = 1 and hands the view after iteration `at` to
// measure (iteration 1: the burn-in; 4: after both samples).
template <typename Measure>
void measureAt(int which, int at, Measure measure) {
  Corpus corpus;
  FitConfig config;
  prepare(which, corpus, config);
  config.N = 3;
  config.NS = 2;
  config.LAG = 1;
  config.options.alphaStep = AlphaStep::kDefined;
  config.checkpoints = true;
  struct Context {
    int at;
    Measure* measure;
  } context{at, &measure};
  config.observer = RunObserver{&context, [](void* c, const IterationView& view) {
                                  auto& self = *static_cast<Context*>(c);
                                  if (view.iteration == self.at) (*self.measure)(view);
                                  return true;
                                }};
  StandaloneHost host(nullptr);
  fit(corpus, config, host.host());
}

void BM_CaptureCheckpoint(benchmark::State& state) {
  measureAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
            [&state](const IterationView& view) {
              std::size_t bytes = 0;
              for (auto _ : state) {
                const RunCheckpoint checkpoint = captureCheckpoint(view);
                bytes = checkpoint.byteSize();
                benchmark::DoNotOptimize(bytes);
              }
              state.counters["MB"] = static_cast<double>(bytes) / 1e6;
            });
}

void BM_WriteCheckpoint(benchmark::State& state) {
  const std::string path = "velmora-bench-" + std::to_string(::getpid()) + ".checkpoint";
  measureAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
            [&state, &path](const IterationView& view) {
              const RunCheckpoint checkpoint = captureCheckpoint(view);
              cli::CheckpointWriteCost cost;
              for (auto _ : state) cost = cli::writeCheckpointFile(path, checkpoint);
              state.counters["MB"] = static_cast<double>(cost.bytes) / 1e6;
              state.counters["MB/s"] = benchmark::Counter(
                  static_cast<double>(cost.bytes), benchmark::Counter::kIsIterationInvariantRate,
                  benchmark::Counter::kIs1000);
            });
  std::remove(path.c_str());
}

// Arguments: the corpus (0: the demo, 5: 5 million tokens), the iteration.
BENCHMARK(BM_CaptureCheckpoint)->Args({kDemo, 1})->Args({kDemo, 4})->Args({kFiveMillion, 1})
    ->Args({kFiveMillion, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCheckpoint)->Args({kDemo, 1})->Args({kDemo, 4})->Args({kFiveMillion, 1})
    ->Args({kFiveMillion, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
