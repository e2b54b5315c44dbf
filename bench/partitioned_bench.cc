// The partitioned samplers on the realistic corpus of realistic_shapes.h,
// plain (one block of K topics) and class-blocked. Items are tokens. Everything is measured side by side within each iteration,
// so that the machine's slower moments fall on every side, and the
// counters are the medians of the iterations' ratios.
//
// The exact fast sweep is timed after three burn-in iterations, as
// sampler_bench.cc times it (its cost does not depend on the counts); a
// sparse sampler after kWarmIterations burn-in iterations of its own, since
// its cost follows the counts' sparsity, which takes some iterations to
// form from the random start.
#include <benchmark/benchmark.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <map>
#include <string>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "bench_run.h"
#include "standalone_host/standalone_host.h"
#include "sampler/sparse/partitioned_options.h"
#include "serial_floor.h"
#include "realistic_shapes.h"
#include "support/sparse_chain.h"

namespace velmora {
namespace {

constexpr int kPlain = kPlainShape;
constexpr int kBlocked = kBlockedShape;
constexpr int kWarmIterations = 50;
constexpr int kLargeKWarmIterations = 20;  // K = 10,000: each iteration takes seconds

struct Prepared {
  Corpus corpus;
  FitConfig config;
};

// The corpus of a shape, and its configuration for K topics in the plain
// shape (the class-blocked one has its 100); alpha 0.1, beta 0.01.
const Prepared& realisticCorpus(int shape, int K) {
  static std::map<std::pair<int, int>, std::unique_ptr<Prepared>> cache;
  auto& slot = cache[{shape, shape == kBlocked ? 100 : K}];
  if (!slot) {
    slot = std::make_unique<Prepared>();
    makeRealisticBenchCorpus(shape, K, slot->corpus, slot->config);
  }
  return *slot;
}

// The sparse sampler's run as the step table makes it (Sampler::kSparse,
// P partitions, T threads), warmed by its own burn-in iterations and kept
// for the whole process (the runs are costly to warm and never released,
// so that no host is restored out of order).
BenchRun& warmChain(int shape, int K, int P, int T) {
  static std::map<std::tuple<int, int, int, int>, BenchRun*> cache;
  BenchRun*& slot = cache[{shape, K, P, T}];
  if (slot == nullptr) {
    const Prepared& prepared = realisticCorpus(shape, K);
    FitConfig config = prepared.config;
    config.options.sampler = Sampler::kSparse;
    config.options.partitions = P;
    config.options.threads = T;
    slot = new BenchRun(prepared.corpus, config, Kernel::kFast);
    const int warm = K >= 10000 ? kLargeKWarmIterations : kWarmIterations;
    for (int k = 0; k < warm; ++k) slot->burninIteration();
  }
  return *slot;
}

// The sparse kernel alone, without a run's dense counts (at K = 10,000 the
// run's count arrays would take 1.9 GB), with a host of its own.
struct HostedChain {
  StandaloneHost host{nullptr};
  ScopedHost scoped{host.host()};
  std::unique_ptr<SparseChain> chain;
};

SparseChain& warmKernel(int shape, int K) {
  static std::map<std::pair<int, int>, HostedChain*> cache;
  HostedChain*& slot = cache[{shape, K}];
  if (slot == nullptr) {
    const Prepared& prepared = realisticCorpus(shape, K);
    slot = new HostedChain;
    slot->chain = std::make_unique<SparseChain>(prepared.corpus, prepared.config,
                                                PartitionedSweepOptions{kDefaultPartitions, 1}, 1);
    const int warm = K >= 10000 ? kLargeKWarmIterations : kWarmIterations;
    for (int k = 0; k < warm; ++k) slot->chain->burninIteration();
  }
  return *slot->chain;
}

BenchRun& warmExact(int shape, int K) {
  static std::map<std::pair<int, int>, BenchRun*> cache;
  BenchRun*& slot = cache[{shape, K}];
  if (slot == nullptr) {
    const Prepared& prepared = realisticCorpus(shape, K);
    slot = new BenchRun(prepared.corpus, prepared.config, Kernel::kFast);
    for (int k = 0; k < 3; ++k) slot->burninIteration();
  }
  return *slot;
}

int topicsOfShape(int shape, int K) { return shape == kBlocked ? 100 : K; }
int openTopicsOfShape(int shape, int K) { return shape == kBlocked ? 36 : K; }

double nanosecondsPerToken(double seconds, int tokens) { return seconds * 1e9 / tokens; }

// Single thread: the exact fast sweep, the sparse sweep at P partitions
// (P = 1 is exact in distribution) and the serial floor of the open
// topics (NT dependent additions a token, the exact sweep's chain where it
// takes every topic), by turns.
void BM_SparseSideBySide(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const int K = static_cast<int>(state.range(1));
  const int P = static_cast<int>(state.range(2));
  BenchRun& exact = warmExact(shape, K);
  BenchRun& sparse = warmChain(shape, K, P, 1);
  FloorChain floor(openTopicsOfShape(shape, K));
  const int tokens = exact.s.call.ntokens;
  std::vector<double> exactNs, sparseNs, speedup, sparseOverFloor, exactOverFloor;
  for (auto _ : state) {
    const double exactSeconds = secondsOf([&] { exact.sweepOnce(); });
    const double sparseSeconds = secondsOf([&] { sparse.sweepOnce(); });
    const double floorSeconds = secondsOf([&] { floor.run(kFloorTokens); }) * tokens / kFloorTokens;
    exactNs.push_back(nanosecondsPerToken(exactSeconds, tokens));
    sparseNs.push_back(nanosecondsPerToken(sparseSeconds, tokens));
    speedup.push_back(exactSeconds / sparseSeconds);
    sparseOverFloor.push_back(sparseSeconds / floorSeconds);
    exactOverFloor.push_back(exactSeconds / floorSeconds);
  }
  state.counters["exact_ns"] = median(exactNs);
  state.counters["sparse_ns"] = median(sparseNs);
  state.counters["speedup"] = median(speedup);
  state.counters["sparse_over_floor"] = median(sparseOverFloor);
  state.counters["exact_over_floor"] = median(exactOverFloor);
}

// The sparse kernel's sweep alone on one thread at the default P, against the
// floor, up to K = 10,000 (where the exact sweep would take seconds a
// sweep and gigabytes of dense counts).
void BM_SparseSweep(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const int K = static_cast<int>(state.range(1));
  SparseChain& chain = warmKernel(shape, K);
  FloorChain floor(openTopicsOfShape(shape, K));
  const int tokens = chain.view().ntokens;
  std::vector<double> sweepNs, overFloor;
  for (auto _ : state) {
    const double seconds = secondsOf([&] { chain.sweep(); });
    const double floorSeconds = secondsOf([&] { floor.run(kFloorTokens); }) * tokens / kFloorTokens;
    sweepNs.push_back(nanosecondsPerToken(seconds, tokens));
    overFloor.push_back(seconds / floorSeconds);
  }
  state.SetItemsProcessed(state.iterations() * tokens);
  state.counters["sparse_ns"] = median(sweepNs);
  state.counters["over_floor"] = median(overFloor);
}

// The parallel sweep at P partitions: T threads against one, by turns on
// two chains that give the same bits, so that they stay in the same state.
void BM_ParallelSideBySide(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const int K = static_cast<int>(state.range(1));
  const int T = static_cast<int>(state.range(2));
  const int P = static_cast<int>(state.range(3));
  BenchRun& one = warmChain(shape, K, P, 1);
  BenchRun& many = warmChain(shape, K, P, T);
  const int tokens = one.s.call.ntokens;
  std::vector<double> oneNs, manyNs, speedup;
  for (auto _ : state) {
    const double oneSeconds = secondsOf([&] { one.sweepOnce(); });
    const double manySeconds = secondsOf([&] { many.sweepOnce(); });
    oneNs.push_back(nanosecondsPerToken(oneSeconds, tokens));
    manyNs.push_back(nanosecondsPerToken(manySeconds, tokens));
    speedup.push_back(oneSeconds / manySeconds);
  }
  state.counters["T1_ns"] = median(oneNs);
  state.counters["T_ns"] = median(manyNs);
  state.counters["speedup"] = median(speedup);
  state.counters["efficiency"] = median(speedup) / T;
}

// Start-up at K topics from a random start: a fresh chain of the sparse
// kernel at P partitions on one thread, its first ten burn-in iterations
// against the next ten and against a warm one's (after kWarmIterations), by
// turns within each benchmark iteration.
void BM_SparseStartUp(benchmark::State& state) {
  const int K = static_cast<int>(state.range(0));
  const int P = static_cast<int>(state.range(1));
  const Prepared& prepared = realisticCorpus(kPlain, K);
  SparseChain& warm = warmKernel(kPlain, K);
  const int tokens = warm.view().ntokens;
  std::vector<double> firstNs, nextNs, warmNs, firstOverNext, firstOverWarm;
  for (auto _ : state) {
    StandaloneHost host(nullptr);
    ScopedHost scoped(host.host());
    SparseChain fresh(prepared.corpus, prepared.config, PartitionedSweepOptions{P, 1}, 1);
    const double first = secondsOf([&] { for (int k = 0; k < 10; ++k) fresh.burninIteration(); });
    const double next = secondsOf([&] { for (int k = 0; k < 10; ++k) fresh.burninIteration(); });
    const double later = secondsOf([&] { for (int k = 0; k < 10; ++k) warm.burninIteration(); });
    firstNs.push_back(nanosecondsPerToken(first / 10, tokens));
    nextNs.push_back(nanosecondsPerToken(next / 10, tokens));
    warmNs.push_back(nanosecondsPerToken(later / 10, tokens));
    firstOverNext.push_back(first / next);
    firstOverWarm.push_back(first / later);
  }
  state.counters["first_ten_ns"] = median(firstNs);
  state.counters["next_ten_ns"] = median(nextNs);
  state.counters["warm_ns"] = median(warmNs);
  state.counters["first_over_next"] = median(firstOverNext);
  state.counters["first_over_warm"] = median(firstOverWarm);
}

// What each side holds besides the corpus, in MiB: the exact run's host
// scratch (fast sweep, minka step) and its dense counts, topics and
// visiting order; the sparse sampler's host blocks (partitions, lists,
// burn-in histograms, one thread's scratch) with the same dense counts,
// which the run's outputs keep (peaks, set-up included); and the scratch
// each further thread holds.
// Samples, the same for both, are left out.
// The most the host holds between the run's iterations, for the scratch
// each further thread holds (the last sweep gives the sampler back).
struct HeldDuringRun {
  StandaloneHost* host;
  double bytes;
};
bool noteBytesHeld(void* context, const IterationView&) {
  HeldDuringRun& held = *static_cast<HeldDuringRun*>(context);
  const double bytes = static_cast<double>(held.host->bytesHeld());
  if (bytes > held.bytes) held.bytes = bytes;
  return true;
}

void BM_MemorySideBySide(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const int K = static_cast<int>(state.range(1));
  const Prepared& prepared = realisticCorpus(shape, K);
  const double MiB = 1024.0 * 1024.0;
  const int NT = topicsOfShape(shape, K);
  const double tokens = static_cast<double>(prepared.corpus.tokenWord.size());
  const double denseBytes =
      4.0 * ((static_cast<double>(prepared.corpus.NW) + prepared.corpus.ND) * NT + NT + 2 * tokens);
  double exactScratch = 0.0, sparseOne = 0.0, heldOne = 0.0, heldEight = 0.0;
  for (auto _ : state) {
    {
      FitConfig config = prepared.config;
      config.N = 2;
      config.NS = 0;
      StandaloneHost host(nullptr);
      fit(prepared.corpus, config, host.host());
      exactScratch = static_cast<double>(host.peakBytesHeld());
    }
    for (const int T : {1, 8}) {
      FitConfig config = prepared.config;
      config.N = 2;
      config.NS = 0;
      config.options.sampler = Sampler::kSparse;
      config.options.threads = T;
      StandaloneHost host(nullptr);
      HeldDuringRun held{&host, 0.0};
      config.observer = {&held, noteBytesHeld};
      fit(prepared.corpus, config, host.host());
      if (T == 1) sparseOne = static_cast<double>(host.peakBytesHeld());
      (T == 1 ? heldOne : heldEight) = held.bytes;
    }
  }
  state.counters["exact_MiB"] = (exactScratch + denseBytes) / MiB;
  state.counters["sparse_MiB"] = (sparseOne + denseBytes) / MiB;
  state.counters["sparse_over_exact"] = (sparseOne + denseBytes) / (exactScratch + denseBytes);
  state.counters["per_thread_KiB"] = (heldEight - heldOne) / 7 / 1024.0;
}

// Arguments: shape (0 plain, 1 class-blocked), K (the plain shape's
// topics), P, and for the parallel sweep T before P. The default P is 16.
BENCHMARK(BM_SparseSideBySide)
    ->Args({kPlain, 100, 1})->Args({kPlain, 100, 8})->Args({kPlain, 100, 16})
    ->Args({kPlain, 1000, 1})->Args({kPlain, 1000, 8})->Args({kPlain, 1000, 16})
    ->Args({kBlocked, 100, 1})->Args({kBlocked, 100, 8})->Args({kBlocked, 100, 16})
    ->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SparseSweep)
    ->Args({kPlain, 100})->Args({kPlain, 1000})->Args({kPlain, 10000})->Args({kBlocked, 100})
    ->Unit(benchmark::kMillisecond)->Iterations(5);
// K = 1,000 at the default P.
BENCHMARK(BM_SparseStartUp)->Args({1000, kDefaultPartitions})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParallelSideBySide)
    ->Args({kPlain, 100, 8, 8})->Args({kPlain, 1000, 8, 8})->Args({kBlocked, 100, 8, 8})
    ->Args({kPlain, 100, 4, 8})->Args({kPlain, 100, 8, 16})->Args({kPlain, 1000, 8, 16})
    // The default P on the threads a machine of up to 16 cores gives it.
    ->Args({kPlain, 100, 12, 16})->Args({kPlain, 100, 16, 16})
    ->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MemorySideBySide)
    ->Args({kPlain, 100})->Args({kPlain, 1000})->Args({kBlocked, 100})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The processors the machine has and those this process may run on.
int processorsForThisProcess() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

const bool kRecordedProcessors = [] {
  benchmark::AddCustomContext("hardware_threads", std::to_string(std::thread::hardware_concurrency()));
  benchmark::AddCustomContext("processors_for_this_process", std::to_string(processorsForThisProcess()));
  return true;
}();

}  // namespace
}  // namespace velmora
