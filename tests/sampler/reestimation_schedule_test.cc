// The burn-in's re-estimation schedule (SamplerOptions::optimizeAfter,
// optimizeEvery): alpha and beta held through the first iterations, then
// re-estimated every k-th, under both alpha rules and both alpha steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/forms_for_testing.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

// Document lengths cycle through 5, 7, 9 and 11 tokens, 76 in all. Words follow from d and k
// alone, so each call builds the same corpus: d = 3, k = 4 gives (15 + 16 + 4) % 13 = 9.
Corpus scheduleCorpus() {
  Corpus corpus;
  corpus.NW = 13;
  corpus.ND = 10;
  corpus.docClass = {0, 1, 2, 1, 0, 2, 1, 1, 2, 0};
  for (int d = 0; d < corpus.ND; ++d)
    for (int k = 0; k < 5 + 2 * (d % 4); ++k) {
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back((d * 5 + k * k + k) % corpus.NW);
    }
  return corpus;
}

// Burn-in covers iterations 0 to 13, so a start of 13 leaves one re-estimation and a start of 14
// leaves none.
constexpr int kBurnin = 14;

FitConfig scheduleConfig(Kernel kernel, AlphaRule rule, AlphaStep step, int after, int every) {
  FitConfig config;
  config.classTopics = {2, 2, 1};
  // Topics 0 and 1 are class 0's and are shared by the other classes; class 1 adds topics 2 and 3,
  // class 2 adds topic 4. The zeros in classAlpha stand at the topics a class does not use.
  config.classAlpha = {{0.3, 0.4, 0, 0, 0}, {0.3, 0.4, 0.2, 0.6, 0}, {0.3, 0.4, 0, 0, 0.5}};
  config.beta = 0.05;
  config.N = kBurnin;
  config.NS = 2;
  config.LAG = 3;
  config.SEED = 4;
  config.options.kernel = kernel;
  config.options.alphaRule = rule;
  config.options.alphaStep = step;
  config.options.optimizeAfter = after;
  config.options.optimizeEvery = every;
  return config;
}

FitResults fitQuietly(const FitConfig& config) {
  // The host has to live until fit returns. Runs made through separate hosts stay comparable
  // because the configuration fixes SEED.
  StandaloneHost host(nullptr);
  return fit(scheduleCorpus(), config, host.host());
}

// Compares beta and the three class totals of alpha with no tolerance, since a held prior must
// stay the same double. The alpha trace is laid out by iteration, then class: iteration 5, class 2
// is entry 17.
bool priorsEqual(const FitResults& r, int i, int j) {
  if (r.betaTrace[i] != r.betaTrace[j]) return false;
  for (int c = 0; c < 3; ++c)
    if (r.alphaTotalTrace[i * 3 + c] != r.alphaTotalTrace[j * 3 + c]) return false;
  return true;
}

// The first iteration that re-estimates, and the distance from one re-estimation to the next: {5,
// 2} gives 5, 7, 9, 11 and 13.
struct Schedule {
  int after;
  int every;
};

class ReestimationSchedule : public ::testing::TestWithParam<const SamplerSteps*> {};

// Each sweep's priors: the starting ones before `after`, new ones at every
// scheduled iteration and the previous ones in between; and until `after`
// the chain is the one that never re-estimates, draw for draw.
TEST_P(ReestimationSchedule, HoldsThePriorsUntilAfterThenChangesThemEveryKth) {
  const Schedule schedules[] = {{0, 1}, {0, 3}, {4, 1}, {5, 2}, {1, 4}, {13, 1}};
  for (AlphaRule rule : {AlphaRule::kJointBlocks, AlphaRule::kPerClass}) {
    for (AlphaStep step : {AlphaStep::kDefined, AlphaStep::kMinka}) {
      // One baseline serves all schedules of a rule and step. With both re-estimations switched
      // off below, the 0 and 1 passed here have nothing to trigger.
      FitConfig fixedConfig = scheduleConfig(GetParam()->kernel, rule, step, 0, 1);
      fixedConfig.options.reestimateAlpha = false;
      fixedConfig.options.reestimateBeta = false;
      const FitResults fixed = fitQuietly(fixedConfig);
      for (const Schedule& schedule : schedules) {
        SCOPED_TRACE(::testing::Message()
                     << "after " << schedule.after << " every " << schedule.every << " rule "
                     << static_cast<int>(rule) << " step " << static_cast<int>(step));
        const FitResults r = fitQuietly(
            scheduleConfig(GetParam()->kernel, rule, step, schedule.after, schedule.every));
        for (int i = 0; i < kBurnin; ++i) {
          SCOPED_TRACE(::testing::Message() << "iteration " << i);
          // The comparison with the start is needed because a negative difference can also divide
          // evenly: under {5, 2}, iteration 3 gives -2 % 2 == 0 although it lies before the start.
          const bool scheduled =
              i >= schedule.after && (i - schedule.after) % schedule.every == 0;
          if (i < schedule.after) {
            EXPECT_TRUE(priorsEqual(r, i, 0));
            EXPECT_EQ(r.betaTrace[i], 0.05);
            EXPECT_EQ(r.loglikTrace[i], fixed.loglikTrace[i]);
          } else if (i > 0) {
            // Checks both directions: a scheduled iteration must change the priors and an
            // unscheduled one must keep them. Iteration 0 has no predecessor, so with a start of 0
            // it is passed over.
            EXPECT_EQ(priorsEqual(r, i, i - 1), !scheduled);
          }
        }
      }
    }
  }
}

// A schedule that starts after the burn-in is the run that never
// re-estimates, bit for bit.
TEST_P(ReestimationSchedule, StartingAfterTheBurninIsTheFixedRun) {
  for (AlphaStep step : {AlphaStep::kDefined, AlphaStep::kMinka}) {
    FitConfig fixedConfig =
        scheduleConfig(GetParam()->kernel, AlphaRule::kJointBlocks, step, 0, 1);
    fixedConfig.options.reestimateAlpha = false;
    fixedConfig.options.reestimateBeta = false;
    const FitResults fixed = fitQuietly(fixedConfig);
    // The last burn-in iteration is 13, so a start of 14 is not reached. The checks take in the
    // stored samples and final priors as well as the trace.
    const FitResults late = fitQuietly(
        scheduleConfig(GetParam()->kernel, AlphaRule::kJointBlocks, step, kBurnin, 1));
    EXPECT_EQ(late.wordTopicSamples, fixed.wordTopicSamples);
    EXPECT_EQ(late.loglikTrace, fixed.loglikTrace);
    EXPECT_EQ(late.classAlpha, fixed.classAlpha);
    EXPECT_EQ(late.beta, fixed.beta);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ReestimationSchedule, ::testing::ValuesIn(availableForms()),
                         FormName());

TEST(ReestimationScheduleDomain, RefusesANegativeStartAndAnIntervalBelowOne) {
  // Each case breaks one limit and keeps the other option valid, so the expected message names a
  // single option and its value.
  const struct {
    Schedule schedule;
    const char* error;
  } cases[] = {{{-1, 1}, "options.optimizeAfter = -1 is negative"},
               {{0, 0}, "options.optimizeEvery = 0 must be at least 1"},
               {{3, -2}, "options.optimizeEvery = -2 must be at least 1"}};
  for (const auto& c : cases) {
    const FitConfig config = scheduleConfig(Kernel::kReference, AlphaRule::kJointBlocks,
                                            AlphaStep::kDefined, c.schedule.after,
                                            c.schedule.every);
    EXPECT_EQ(findInputError(scheduleCorpus(), config), c.error);
  }
}

}  // namespace
}  // namespace velmora
