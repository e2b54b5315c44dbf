// Using a fitted model: fold-in per token against the fitting sweep's per
// token at the same NT, side by side; and the held-out estimator's cost per
// document as documents grow, with its bound on rejuvenation (W = 10, the
// default) and without it. The model is the counts of a run after a few burn-in
// iterations, one sample of PHI; the documents are the corpus's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "bench_run.h"
#include "demo_corpus.h"
#include "inference/fold_in.h"
#include "inference/held_out.h"
#include "synthetic_corpus.h"

namespace velmora {
namespace {

using inference::FittedModel;
using inference::NewDocument;

// As sampler_bench.cc numbers them: 0 the demo corpus (NT = 32), 1 the
// small synthetic corpus whose counts stay in cache (NT = 100), else the
// synthetic corpus at that NT.
constexpr int kDemo = 0;
constexpr int kInCache = 1;

struct Prepared {
  Corpus corpus;
  FitConfig config;
  std::unique_ptr<BenchRun> run;  // the fast sweep, warmed
  FittedModel model;
  std::vector<NewDocument> documents;
};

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

// The burn-in iterations before the run's counts become the model: enough
// for topics that have formed, as a fitted model's have, on which the
// fold-in's draws (and their branches) behave as they will in use.
constexpr int kWarmIterations = 100;

// PHI of the run's counts: (n_wt + beta) / (n_t + NW*beta), row-major.
FittedModel modelOfRun(const BenchRun& run) {
  const SamplerState& s = run.s;
  FittedModel model;
  model.NW = s.call.NW;
  model.NT = s.NT;
  model.classTopics = run.config.classTopics;
  model.classAlpha = run.alpha;
  model.beta = s.loop.beta;
  std::vector<double> phi(static_cast<std::size_t>(s.call.NW) * s.NT);
  for (int w = 0; w < s.call.NW; ++w)
    for (int t = 0; t < s.NT; ++t)
      phi[static_cast<std::size_t>(w) * s.NT + t] =
          (s.call.wordTopicCount[static_cast<std::size_t>(w) * s.NT + t] + s.loop.beta) /
          (s.call.topicCount[t] + s.call.NW * s.loop.beta);
  model.wordTopicSamples = {phi};
  return model;
}

Prepared& prepared(int NT) {
  static std::map<int, std::unique_ptr<Prepared>> cache;
  auto& slot = cache[NT];
  if (slot) return *slot;
  slot = std::make_unique<Prepared>();
  if (NT == kDemo) {
    const char* directory = std::getenv("VELMORA_DEMO_CORPUS");
    if (!readDemoCorpus(directory ? directory : "examples/kjv", 8, 4, slot->corpus,
                        slot->config)) {
      std::fprintf(stderr, "cannot read the demo corpus; set VELMORA_DEMO_CORPUS\n");
      std::exit(1);
    }
  } else {
    makeSyntheticCorpus(shapeFor(NT), slot->corpus, slot->config);
  }
  slot->run = std::make_unique<BenchRun>(slot->corpus, slot->config, Kernel::kFast);
  for (int k = 0; k < kWarmIterations; ++k) slot->run->burninIteration();
  slot->model = modelOfRun(*slot->run);
  slot->documents = inference::documentsFromTokens(slot->corpus.tokenWord, slot->corpus.tokenDoc,
                                                   slot->corpus.docClass);
  return *slot;
}

// The chain of docs/performance.md's figures, 20 sweeps of burn-in and 20
// kept (the default was that when they were taken); the chain's start (a
// draw a token) and the gathering of each document's rows count against
// them.
inference::InferOptions foldInOptions() {
  inference::InferOptions options;
  options.burnIn = 20;
  options.samples = 20;
  return options;
}
constexpr int kFoldInSweeps = 40;

void BM_FoldIn(benchmark::State& state) {
  Prepared& p = prepared(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(inference::infer(p.model, p.documents, foldInOptions()));
  state.SetItemsProcessed(state.iterations() * p.run->s.call.ntokens * kFoldInSweeps);
}

// By turns in each iteration: one fitting sweep, one fold-in of the same
// documents; the counters are the medians of the per-token times and of
// their ratio.
void BM_FoldInSideBySide(benchmark::State& state) {
  Prepared& p = prepared(static_cast<int>(state.range(0)));
  const double tokens = p.run->s.call.ntokens;
  std::vector<double> sweep, foldIn, ratio;
  for (auto _ : state) {
    const double sweepSeconds = secondsOf([&] { p.run->sweepOnce(); }) / tokens;
    const double foldInSeconds =
        secondsOf([&] { benchmark::DoNotOptimize(inference::infer(p.model, p.documents, foldInOptions())); }) /
        (tokens * kFoldInSweeps);
    sweep.push_back(sweepSeconds * 1e9);
    foldIn.push_back(foldInSeconds * 1e9);
    ratio.push_back(foldInSeconds / sweepSeconds);
  }
  state.counters["sweep_ns_per_token"] = median(sweep);
  state.counters["foldin_ns_per_token"] = median(foldIn);
  state.counters["foldin_over_sweep"] = median(ratio);
}

// Documents of L tokens cut from the demo corpus's token stream (about
// 6,000 tokens in all, one document at least), each of the class its
// first token's chapter has.
std::vector<NewDocument> documentsOfLength(const Prepared& p, int L) {
  const int count = std::max(1, 6000 / L);
  std::vector<NewDocument> documents;
  for (int k = 0; k < count; ++k) {
    NewDocument document;
    const std::size_t first = static_cast<std::size_t>(k) * L;
    document.label = p.corpus.docClass[p.corpus.tokenDoc[first]];
    document.words.assign(p.corpus.tokenWord.begin() + first,
                          p.corpus.tokenWord.begin() + first + L);
    documents.push_back(document);
  }
  return documents;
}

// Arguments: L, and W (0 for no bound: every earlier token each position).
void BM_HeldOutByLength(benchmark::State& state) {
  Prepared& p = prepared(kDemo);
  const int L = static_cast<int>(state.range(0));
  const std::vector<NewDocument> documents = documentsOfLength(p, L);
  inference::HeldOutOptions options;
  options.rejuvenatedPositions =
      state.range(1) == 0 ? inference::kEveryEarlierPosition : static_cast<int>(state.range(1));
  std::vector<double> perDocument;
  for (auto _ : state)
    perDocument.push_back(secondsOf([&] {
      benchmark::DoNotOptimize(inference::heldOutLoglik(p.model, documents, options));
    }) * 1e6 / documents.size());
  state.SetItemsProcessed(state.iterations() * L * static_cast<long long>(documents.size()));
  state.counters["us_per_document"] = median(perDocument);
  state.counters["us_per_token"] = median(perDocument) / L;
}

BENCHMARK(BM_FoldIn)->Arg(100)->Arg(20)->Arg(kDemo)->Arg(kInCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldInSideBySide)
    ->Arg(100)->Arg(20)->Arg(kDemo)->Arg(kInCache)->Unit(benchmark::kMillisecond);
// Without the bound up to 1,000 tokens only: 3,000 take seconds a document.
BENCHMARK(BM_HeldOutByLength)
    ->ArgsProduct({{10, 30, 100, 300, 1000, 3000}, {10}})
    ->ArgsProduct({{10, 30, 100, 300, 1000}, {0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
