// The minka step's default re-estimation schedule: it waits for the
// topics to form, yet re-estimates often enough within any burn-in to
// reach its fixed point, and always inside the burn-in.
#include <gtest/gtest.h>

#include <algorithm>

#include "sampler/api/velmora.h"
#include "sampler/api/minka_schedule.h"
#include "sampler/api/run_option_values.h"
#include "sampler/run/run_iterations.h"

namespace velmora {
namespace {

int reestimationsWithin(int N, const ReestimationSchedule& schedule) {
  SamplerOptions options;
  options.optimizeAfter = schedule.optimizeAfter;
  options.optimizeEvery = schedule.optimizeEvery;
  int count = 0;
  for (int i = 0; i < N; ++i) count += reestimatesBefore(options, i) ? 1 : 0;
  return count;
}

// Every burn-in from 1 to 5,000 iterations: no re-estimation in its first
// quarter (nor, past 200 iterations, in its first 50), then at least 15
// re-estimations (every iteration after the wait where the burn-in is too
// short for 15), the first by iteration 50.
TEST(MinkaDefaultSchedule, WaitsAQuarterAndStillReestimatesAtLeastFifteenTimes) {
  for (int N = 1; N <= 5000; ++N) {
    SCOPED_TRACE(N);
    const ReestimationSchedule schedule = minkaDefaultSchedule(N);
    ASSERT_GE(schedule.optimizeEvery, 1);
    EXPECT_LE(schedule.optimizeAfter, std::min(N / 4, 50));
    EXPECT_GE(schedule.optimizeAfter, std::min(N / 4, 50));
    EXPECT_LE(schedule.optimizeEvery, 10);
    EXPECT_GE(reestimationsWithin(N, schedule), std::min(N - N / 4, 15));
  }
}

// The two ends: a burn-in of 200 waits 50 and then re-estimates every
// 10th, as MALLET's --optimize-burn-in and --optimize-interval are set for
// such a corpus; an empty one (nothing to re-estimate) keeps the
// every-iteration schedule, which is valid.
TEST(MinkaDefaultSchedule, ItsEnds) {
  const ReestimationSchedule standard = minkaDefaultSchedule(200);
  EXPECT_EQ(standard.optimizeAfter, 50);
  EXPECT_EQ(standard.optimizeEvery, 10);
  const ReestimationSchedule empty = minkaDefaultSchedule(0);
  EXPECT_EQ(empty.optimizeAfter, 0);
  EXPECT_EQ(empty.optimizeEvery, 1);
}

// Resolved for a front end: the tool's profile takes the schedule under
// the minka step where none is given, and keeps one that is; the defined
// step, and the defined call (the MEX function, fit_arrays) under either
// step, re-estimate before every sweep.
TEST(MinkaDefaultSchedule, TheToolTakesItUnderTheMinkaStepAlone) {
  struct Case {
    RunProfile profile;
    AlphaStep step;
    int givenEvery;  // 0: not given
    int after, every;
  };
  const Case cases[] = {
      {RunProfile::kTool, AlphaStep::kMinka, 0, 50, 10},
      {RunProfile::kTool, AlphaStep::kMinka, 3, 50, 3},
      {RunProfile::kTool, AlphaStep::kDefined, 0, 0, 1},
      {RunProfile::kDefinedCall, AlphaStep::kMinka, 0, 0, 1},
      {RunProfile::kDefinedCall, AlphaStep::kDefined, 0, 0, 1},
  };
  for (const Case& c : cases) {
    RunOptionValues values;
    values.set(RunOption::kAlphaStep, static_cast<double>(c.step));
    values.set(RunOption::kSampler, static_cast<double>(Sampler::kExact));
    if (c.givenEvery > 0) values.set(RunOption::kOptimizeEvery, c.givenEvery);
    values.burnin = 200;
    const RunSettings settings = resolveRunSettings(values, c.profile);
    EXPECT_EQ(settings.optimizeAfter, c.after);
    EXPECT_EQ(settings.optimizeEvery, c.every);
  }
}

}  // namespace
}  // namespace velmora
