// A schedule the fuzz targets found: N + NS*LAG inside the int range while
// NS*LAG alone is not (a negative LAG). The call is in the domain and runs
// no iteration at all; the product must not be formed in int (the sanitizer
// build reports the overflow), through the C++ interface or the gateway.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mex_arrays_for_testing.h"
#include "numeric/mersenne_twister.h"
#include "sampler/api/domain.h"
#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

namespace mex = mex_for_testing;

struct Schedule {
  int N, NS, LAG;
};

// 1 + 3*(-715827883) is INT_MIN; 5 + 2*(-1073741825) is -2147483645.
const Schedule kSchedules[] = {{1, 3, -715827883}, {5, 2, -1073741825}};

Corpus twoDocuments() {
  Corpus corpus;
  corpus.NW = 3;
  corpus.ND = 2;
  corpus.tokenWord = {0, 1, 2, 2, 1};
  corpus.tokenDoc = {0, 0, 1, 1, 1};
  corpus.docClass = {0, 1};
  return corpus;
}

FitConfig configWith(const Schedule& schedule) {
  FitConfig config;
  config.classTopics = {1, 1};
  config.classAlpha = {{0.5, 0.0}, {0.5, 0.5}};
  config.beta = 0.25;
  config.N = schedule.N;
  config.NS = schedule.NS;
  config.LAG = schedule.LAG;
  config.SEED = 4;
  return config;
}

TEST(ScheduleProduct, TheInterfaceRunsNoIteration) {
  for (const Schedule& schedule : kSchedules) {
    const Corpus corpus = twoDocuments();
    const FitConfig config = configWith(schedule);
    ASSERT_EQ(findInputError(corpus, config), "") << schedule.N;
    StandaloneHost host(nullptr);
    const FitResults results = fit(corpus, config, host.host());
    EXPECT_EQ(results.beta, 0.25);
    EXPECT_EQ(results.loglikTrace, std::vector<double>(schedule.N, 0.0));
    EXPECT_EQ(results.classAlpha, config.classAlpha);
    // Only the set-up drew: 2*ntokens - 1 outputs.
    const std::uint32_t next = randomMT();
    EXPECT_EQ(next, [] {
      seedMT(domain::generatorSeedFor(4));
      for (int k = 0; k < 2 * 5 - 1; ++k) randomMT();
      return randomMT();
    }());
    EXPECT_EQ(host.captured().find("Burnin iteration"), std::string::npos);
  }
}

TEST(ScheduleProduct, TheGatewayRunsNoIteration) {
  for (const Schedule& schedule : kSchedules) {
    const std::vector<const mxArray*> inputs = {
        mex::newRow({1, 2, 3, 3, 2}), mex::newRow({1, 1, 2, 2, 2}),
        mex::newRow({1, 2}),          mex::newRow({1, 1}),
        mex::newScalar(3),            mex::newScalar(2),
        mex::newScalar(2),            [] {
          mxArray* alpha = mex::newCellArray(1, 2);
          mxSetCell(alpha, 0, mex::newRow({0.5, 0.0}));
          mxSetCell(alpha, 1, mex::newRow({0.5, 0.5}));
          return alpha;
        }(),
        mex::newScalar(0.25),         mex::newScalar(schedule.N),
        mex::newScalar(schedule.NS),  mex::newScalar(schedule.LAG),
        mex::newScalar(4)};
    const mex::CallOutcome outcome = mex::callMexFunction(5, inputs);
    ASSERT_FALSE(outcome.failed) << outcome.error.message;
    EXPECT_EQ(mex::valuesOf(outcome.results[4]), std::vector<double>{0.25});
    EXPECT_EQ(mex::valuesOf(outcome.results[2]), std::vector<double>(schedule.N, 0.0));
    EXPECT_EQ(mxGetM(outcome.results[0]), static_cast<std::size_t>(schedule.NS));
    mex::destroyAllArrays();
  }
}

}  // namespace
}  // namespace velmora
