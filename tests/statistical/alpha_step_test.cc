// What the two alpha steps do on whole runs: the minka step recovers a
// planted alpha and settles on a realistic corpus; the defined step, left
// unguarded, leaves the positive range there within a few dozen
// iterations, and its guard keeps every entry positive and finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/api/minka_schedule.h"
#include "standalone_host/standalone_host.h"
#include "support/realistic_corpus.h"

namespace velmora {
namespace {

// Three shared topics and two of class 1's own, with a known asymmetric
// alpha. Each topic has 25 words of its own, so that the sampler finds
// the planted assignments and the step sees (nearly) the planted counts.
constexpr int kShared = 3;
constexpr int kOwn = 2;
constexpr int kNT = kShared + kOwn;
constexpr int kWordsPerTopic = 25;
const double kPlantedAlpha[kNT] = {0.15, 0.4, 1.2, 0.3, 0.9};

void plantedAlphaCorpus(unsigned seed, Corpus& corpus, FitConfig& config) {
  std::mt19937_64 engine(seed);
  corpus = Corpus{};
  corpus.NW = kNT * kWordsPerTopic;
  corpus.ND = 2000;
  for (int d = 0; d < corpus.ND; ++d) {
    const int c = d % 2;
    corpus.docClass.push_back(c);
    std::vector<double> theta(kNT, 0.0);
    for (int t = 0; t < (c == 0 ? kShared : kNT); ++t)
      theta[t] = std::gamma_distribution<double>(kPlantedAlpha[t])(engine);
    std::discrete_distribution<int> topicOf(theta.begin(), theta.end());
    std::uniform_int_distribution<int> wordOf(0, kWordsPerTopic - 1);
    for (int k = 0; k < 50; ++k) {
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back(topicOf(engine) * kWordsPerTopic + wordOf(engine));
    }
  }
  config.classTopics = {kShared, kOwn};
  config.classAlpha = {{0.5, 0.5, 0.5, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5, 0.5}};
  config.beta = 0.01;
  config.N = 150;
  config.NS = 0;
  config.SEED = 5;
}

// The planted topic each found topic stands for: the one whose words it
// gives the most weight, read off the final word-topic counts.
std::vector<int> plantedTopicOfEach(const FitResults& results, int NW) {
  std::vector<int> planted(kNT);
  for (int t = 0; t < kNT; ++t) {
    std::vector<int> weight(kNT, 0);
    for (int w = 0; w < NW; ++w) weight[w / kWordsPerTopic] += results.wordTopicCount[w * kNT + t];
    planted[t] = static_cast<int>(std::max_element(weight.begin(), weight.end()) - weight.begin());
  }
  return planted;
}

// The largest relative error of class 1's vector (which holds every
// topic) against the planted alpha, topics matched by their words.
double largestRelativeError(const SamplerOptions& options, unsigned seed) {
  Corpus corpus;
  FitConfig config;
  plantedAlphaCorpus(seed, corpus, config);
  config.options = options;
  StandaloneHost host(nullptr);
  const FitResults results = fit(corpus, config, host.host());
  const std::vector<int> planted = plantedTopicOfEach(results, corpus.NW);
  double largest = 0.0;
  for (int t = 0; t < kNT; ++t) {
    const double truth = kPlantedAlpha[planted[t]];
    largest = std::max(largest, std::fabs(results.classAlpha[1][t] - truth) / truth);
  }
  return largest;
}

// Over twenty such corpora the minka step's entries vary by 2% to 4% of
// their values (standard deviation), about 3% below the planted values on
// average, and the largest of the hundred errors was 14%: a 20% bound
// leaves room for that without letting a wrong step through. The defined
// step is off by 50% to 230% on average, entry by entry: its zero-count
// terms pull every entry by about the same amount per document, whatever
// the data.
SamplerOptions stepOptions(AlphaStep step) {
  SamplerOptions options;
  options.alphaStep = step;
  return options;
}

TEST(AlphaStep, MinkaRecoversAPlantedAlphaAndTheDefinedStepDoesNot) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    EXPECT_LT(largestRelativeError(stepOptions(AlphaStep::kMinka), seed), 0.2) << "seed " << seed;
    EXPECT_GT(largestRelativeError(stepOptions(AlphaStep::kDefined), seed), 1.0)
        << "seed " << seed;
  }
}

// The minka step's default schedule re-estimates far less often (from
// iteration 37 of 150, every 7th): it still ends at the planted alpha, at
// the same bound, on the exact sampler and on the sparse one.
TEST(AlphaStep, MinkaOnItsDefaultScheduleRecoversThePlantedAlpha) {
  const ReestimationSchedule schedule = minkaDefaultSchedule(150);
  for (const Sampler sampler : {Sampler::kExact, Sampler::kSparse}) {
    SamplerOptions options = stepOptions(AlphaStep::kMinka);
    options.sampler = sampler;
    options.optimizeAfter = schedule.optimizeAfter;
    options.optimizeEvery = schedule.optimizeEvery;
    for (const unsigned seed : {1u, 2u, 3u})
      EXPECT_LT(largestRelativeError(options, seed), 0.2)
          << "seed " << seed << (sampler == Sampler::kSparse ? ", sparse" : ", exact");
  }
}

// Tens of thousands of short documents, each mixing many of 100 topics.
RealisticCorpusShape shortDocuments() {
  RealisticCorpusShape shape;
  shape.NW = 5000;
  shape.ND = 20000;
  shape.sharedTopics = 100;
  shape.medianLength = 20.0;
  shape.lengthSpread = 0.8;
  shape.minLength = 5;
  shape.maxLength = 1000;
  shape.alpha = 0.1;
  shape.seed = 11;
  return shape;
}

struct AlphaTrace {
  std::vector<int> iterations;
  std::vector<std::vector<double>> alpha;  // as each progress report prints it
};

// The alpha lines of the progress report: one every tenth burn-in
// iteration, printed to six decimals ("nan" and "-nan" read as NaN).
AlphaTrace alphaTraceOf(const std::string& text) {
  AlphaTrace trace;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Burnin iteration: ", 0) == 0) {
      trace.iterations.push_back(std::stoi(line.substr(18)));
    } else if (line.rfind("alpha= ", 0) == 0) {
      std::istringstream values(line.substr(7));
      std::vector<double> alpha;
      std::string value;
      while (values >> value)
        alpha.push_back(value.find("nan") != std::string::npos ? std::nan("") : std::stod(value));
      trace.alpha.push_back(alpha);
    }
  }
  return trace;
}

bool positiveAndFinite(const std::vector<double>& alpha) {
  return std::all_of(alpha.begin(), alpha.end(),
                     [](double a) { return a > 0.0 && std::isfinite(a); });
}

struct TracedRun {
  FitResults results;
  AlphaTrace trace;
};

// Where doubles are evaluated in the x87 unit the fast kernels are the
// reference ones, ten times slower: the 64-bit build runs these long runs.
constexpr bool kLongRunsTooSlow = FLT_EVAL_METHOD != 0;

TracedRun runShortDocuments(AlphaStep step, bool guarded, int N) {
  Corpus corpus;
  FitConfig config;
  makeRealisticCorpus(shortDocuments(), corpus, config);
  config.options.alphaStep = step;
  config.options.guardAlphaStep = guarded;
  config.N = N;
  config.SEED = 1;
  StandaloneHost host(nullptr);
  TracedRun run;
  run.results = fit(corpus, config, host.host());
  run.trace = alphaTraceOf(host.captured());
  return run;
}

// Printed to six decimals, an entry below 5e-7 reads as 0: the test asks
// for more than that, so it fails only where the step itself went wrong.
TEST(AlphaStep, TheDefinedStepUnguardedLeavesThePositiveRangeWithinAFewDozenIterations) {
  if (kLongRunsTooSlow) GTEST_SKIP() << "a long run; the 64-bit build runs it";
  const TracedRun run = runShortDocuments(AlphaStep::kDefined, false, 60);
  int firstOutside = -1;
  for (std::size_t k = 0; k < run.trace.alpha.size() && firstOutside < 0; ++k)
    if (!positiveAndFinite(run.trace.alpha[k])) firstOutside = run.trace.iterations[k];
  EXPECT_GE(firstOutside, 0) << "alpha stayed positive and finite for 60 iterations";
  EXPECT_LE(firstOutside, 50);
  RecordProperty("firstOutside", firstOutside);
}

TEST(AlphaStep, TheGuardKeepsTheDefinedStepPositiveAndFiniteFor500Iterations) {
  if (kLongRunsTooSlow) GTEST_SKIP() << "a long run; the 64-bit build runs it";
  const TracedRun run = runShortDocuments(AlphaStep::kDefined, true, 500);
  ASSERT_EQ(run.trace.alpha.size(), 50u);
  for (std::size_t k = 0; k < run.trace.alpha.size(); ++k)
    EXPECT_TRUE(positiveAndFinite(run.trace.alpha[k])) << "iteration " << run.trace.iterations[k];
  EXPECT_TRUE(positiveAndFinite(run.results.classAlpha[0]));
  EXPECT_GT(run.results.report.alphaEntriesKept, 0);
  EXPECT_GE(run.results.report.firstKeptIteration, 0);
  EXPECT_LE(run.results.report.firstKeptIteration, 50);
}

// Settling: over the last hundred iterations the total of alpha moves by
// less than 2%, and the spread of its entries (each topic's own entry
// wanders with the topic) by less than a tenth at each decile from the
// first to the ninth; the
// log-likelihood's last fifth varies by a small part of its rise.
TEST(AlphaStep, TheMinkaStepSettlesOnTheSameCorpus) {
  if (kLongRunsTooSlow) GTEST_SKIP() << "a long run; the 64-bit build runs it";
  const TracedRun run = runShortDocuments(AlphaStep::kMinka, true, 500);
  ASSERT_EQ(run.trace.alpha.size(), 50u);
  for (const auto& alpha : run.trace.alpha) EXPECT_TRUE(positiveAndFinite(alpha));
  std::vector<double> at400 = run.trace.alpha[40];
  std::vector<double> last = run.results.classAlpha[0];
  std::sort(at400.begin(), at400.end());
  std::sort(last.begin(), last.end());
  double total400 = 0.0, totalLast = 0.0, largestChange = 0.0;
  for (std::size_t k = 0; k < last.size(); ++k) {
    total400 += at400[k];
    totalLast += last[k];
  }
  for (std::size_t decile = 1; decile <= 9; ++decile) {
    const std::size_t k = decile * last.size() / 10;
    largestChange = std::max(largestChange, std::fabs(last[k] - at400[k]) / last[k]);
  }
  EXPECT_LT(std::fabs(totalLast - total400) / totalLast, 0.02);
  EXPECT_LT(largestChange, 0.1);
  EXPECT_EQ(run.results.report.alphaEntriesKept, 0);

  const auto& trace = run.results.loglikTrace;
  const std::size_t tail = trace.size() * 4 / 5;
  const double tailMin = *std::min_element(trace.begin() + tail, trace.end());
  const double tailMax = *std::max_element(trace.begin() + tail, trace.end());
  EXPECT_LT(tailMax - tailMin, 0.05 * (tailMin - trace.front()));
  RecordProperty("alphaTotal", std::to_string(totalLast));
}

}  // namespace
}  // namespace velmora
