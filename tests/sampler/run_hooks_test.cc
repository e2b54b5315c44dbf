// The observer and the traces: what a host sees of a run between
// iterations, and what stopping a run leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/forms_for_testing.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

Corpus hooksCorpus() {
  Corpus corpus;
  corpus.NW = 11;
  corpus.ND = 8;
  corpus.docClass = {0, 1, 1, 0, 1, 0, 0, 1};
  for (int d = 0; d < corpus.ND; ++d)
    for (int k = 0; k < 4 + 3 * (d % 3); ++k) {
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back((d * 7 + k * 3) % corpus.NW);
    }
  return corpus;
}

// N = 12 has burn-in iterations that report and ones that do not, so the
// fast forms make some re-estimations a sweep ahead.
FitConfig hooksConfig(const SamplerSteps& form, AlphaStep step, int N) {
  FitConfig config;
  config.classTopics = {3, 2};
  config.classAlpha = {{0.3, 0.2, 0.4, 0.5, 0.1}, {0.3, 0.2, 0.4, 0, 0}};
  config.beta = 0.05;
  config.N = N;
  config.NS = 2;
  config.LAG = 2;
  config.SEED = 9;
  config.options.kernel = form.kernel;
  config.options.alphaStep = step;
  return config;
}

FitResults fitQuietly(const FitConfig& config) {
  StandaloneHost host(nullptr);
  return fit(hooksCorpus(), config, host.host());
}

struct Recorder {
  std::vector<IterationView> views;
  std::vector<double> alphaFirstTopic;
  int stopAfter = -1;

  static bool after(void* context, const IterationView& view) {
    auto* self = static_cast<Recorder*>(context);
    self->views.push_back(view);
    self->alphaFirstTopic.push_back(view.classAlpha[0][0]);
    return view.iteration != self->stopAfter;
  }
  RunObserver observer() { return RunObserver{this, &Recorder::after}; }
};

class RunHooks : public ::testing::TestWithParam<const SamplerSteps*> {};

// A run of N = i + 1 ends with the priors that iteration i's sweep used,
// so the traces of one long run are the ends of N short ones.
TEST_P(RunHooks, TracesHoldThePriorsEachBurninSweepUsed) {
  for (AlphaStep step : {AlphaStep::kDefined, AlphaStep::kMinka}) {
    const int N = 12;
    const FitResults full = fitQuietly(hooksConfig(*GetParam(), step, N));
    for (int i = 0; i < N; ++i) {
      SCOPED_TRACE(::testing::Message() << "iteration " << i);
      const FitResults shorter = fitQuietly(hooksConfig(*GetParam(), step, i + 1));
      EXPECT_EQ(full.betaTrace[i], shorter.beta);
      for (int c = 0; c < 2; ++c) {
        double total = 0.0;
        for (double a : shorter.classAlpha[c]) total += a;
        EXPECT_EQ(full.alphaTotalTrace[i * 2 + c], total);
      }
    }
  }
}

TEST_P(RunHooks, ObserverSeesEveryIteration) {
  FitConfig config = hooksConfig(*GetParam(), AlphaStep::kMinka, 12);
  Recorder recorder;
  config.observer = recorder.observer();
  const FitResults results = fitQuietly(config);

  const int total = 12 + 2 * 2;
  ASSERT_EQ(static_cast<int>(recorder.views.size()), total);
  EXPECT_FALSE(results.report.stopped);
  EXPECT_EQ(results.report.iterationsDone, total);
  for (int i = 0; i < total; ++i) {
    const IterationView& view = recorder.views[i];
    SCOPED_TRACE(::testing::Message() << "iteration " << i);
    EXPECT_EQ(view.iteration, i);
    EXPECT_EQ(view.totalIterations, total);
    EXPECT_EQ(view.NT, 5);
    if (i < 12) {
      EXPECT_EQ(view.loglik, results.loglikTrace[i]);
      EXPECT_EQ(view.beta, results.betaTrace[i]);
      EXPECT_EQ(view.samplesTaken, 0);
    } else {
      EXPECT_TRUE(std::isnan(view.loglik));
      EXPECT_EQ(view.beta, results.beta);
      EXPECT_EQ(view.samplesTaken, (i - 12) / 2 + 1);  // stored at 12 and 14
      EXPECT_EQ(recorder.alphaFirstTopic[i], results.classAlpha[0][0]);
    }
  }
}

// Stopping leaves the chain as it stood: the trace so far is the full
// run's, bit for bit, and the report says where it stopped.
TEST_P(RunHooks, ObserverStopsTheRunWhereItAsks) {
  const FitResults full = fitQuietly(hooksConfig(*GetParam(), AlphaStep::kMinka, 12));
  for (int stopAfter : {0, 4, 11, 13}) {
    SCOPED_TRACE(::testing::Message() << "stop after " << stopAfter);
    FitConfig config = hooksConfig(*GetParam(), AlphaStep::kMinka, 12);
    Recorder recorder;
    recorder.stopAfter = stopAfter;
    config.observer = recorder.observer();
    const FitResults stopped = fitQuietly(config);
    EXPECT_TRUE(stopped.report.stopped);
    EXPECT_EQ(stopped.report.iterationsDone, stopAfter + 1);
    EXPECT_EQ(static_cast<int>(recorder.views.size()), stopAfter + 1);
    const int burnin = std::min(stopAfter + 1, 12);
    for (int i = 0; i < burnin; ++i) {
      EXPECT_EQ(stopped.loglikTrace[i], full.loglikTrace[i]);
      EXPECT_EQ(stopped.betaTrace[i], full.betaTrace[i]);
    }
  }
}

// An observer that asks to stop after the last iteration stops nothing.
TEST_P(RunHooks, StoppingAfterTheLastIterationIsAFullRun) {
  const FitResults full = fitQuietly(hooksConfig(*GetParam(), AlphaStep::kMinka, 12));
  FitConfig config = hooksConfig(*GetParam(), AlphaStep::kMinka, 12);
  Recorder recorder;
  recorder.stopAfter = 15;
  config.observer = recorder.observer();
  const FitResults results = fitQuietly(config);
  EXPECT_FALSE(results.report.stopped);
  EXPECT_EQ(results.wordTopicSamples, full.wordTopicSamples);
  EXPECT_EQ(results.classAlpha, full.classAlpha);
}

INSTANTIATE_TEST_SUITE_P(Forms, RunHooks, ::testing::ValuesIn(availableForms()), FormName());

}  // namespace
}  // namespace velmora
