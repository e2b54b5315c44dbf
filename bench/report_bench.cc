// What writing a report costs: the whole JSON document of a synthetic model
// with NT = 100 and NT = 1,000 topics over 50,000 words (tools/
// synthetic_model.h), whose topics hold 200 or 2,000 words above their
// floors, and its two heaviest parts alone, the Jensen-Shannon matrix on
// one thread and on eight and the classical scaling of NT topics.
#include <benchmark/benchmark.h>

#include <map>

#include "report/classical_scaling.h"
#include "report/report_json.h"
#include "report/sparse_topics.h"
#include "report/topic_distances.h"
#include "synthetic_model.h"

namespace velmora {
namespace {

const report::ReportInputs& model(int NT, int supportWords) {
  static std::map<std::pair<int, int>, report::ReportInputs> made;
  auto found = made.find({NT, supportWords});
  if (found != made.end()) return found->second;
  tools::SyntheticModelOptions options;
  options.classTopics.assign(10, NT / 10);
  options.NW = 50000;
  options.ND = 5000;
  options.supportWords = supportWords;
  return made.emplace(std::make_pair(NT, supportWords), tools::syntheticModel(options))
      .first->second;
}

void BM_ReportJson(benchmark::State& state) {
  const report::ReportInputs& in = model(static_cast<int>(state.range(0)),
                                         static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(report::reportJson(in, {}, 8));
}

void BM_JensenShannonMatrix(benchmark::State& state) {
  const report::ReportInputs& in = model(1000, static_cast<int>(state.range(0)));
  const auto topics = report::sparseTopics(in.phiMean, in.vocabulary.size(), 1000);
  for (auto _ : state)
    benchmark::DoNotOptimize(report::jensenShannonMatrix(topics, in.vocabulary.size(),
                                                         static_cast<int>(state.range(1))));
}

void BM_ClassicalScaling(benchmark::State& state) {
  const auto NT = static_cast<std::size_t>(state.range(0));
  const report::ReportInputs& in = model(static_cast<int>(NT), 200);
  const auto topics = report::sparseTopics(in.phiMean, in.vocabulary.size(), NT);
  const std::vector<double> divergences = report::jensenShannonMatrix(topics, in.vocabulary.size(), 8);
  for (auto _ : state) benchmark::DoNotOptimize(report::classicalScaling(divergences, NT));
}

BENCHMARK(BM_ReportJson)->Args({100, 200})->Args({1000, 200})->Args({1000, 2000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JensenShannonMatrix)->Args({200, 1})->Args({200, 8})->Args({2000, 1})->Args({2000, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicalScaling)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
