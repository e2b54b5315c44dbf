/*
 * Checks how many iterations a run performs and at which of them it stores samples. The tests run
 * the sampler on a tiny corpus with a fixed seed, then judge it by the stored samples, the printed
 * lines or the position of the random generator. That generator is shared, so the iteration count
 * has to be read off right after the run, before another run or a reseed moves it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

constexpr unsigned long kSeed = 13;

void tinyCorpus(SamplerFixture& f) {
  f.classTopics = {2, 1};
  f.alpha = {{0.4, 0.4, 0.0}, {0.4, 0.4, 0.3}};
  fillSmallCorpus(f, 6, 4, 7);
}

// tinyCorpus has 6 * 4 = 24 tokens, so the set-up takes 47 draws and each iteration 24: a run of
// 220 iterations takes 47 + 5280 = 5327.
long drawsOfARun(int ntokens, int totalIterations) {
  return 2L * ntokens - 1 + static_cast<long>(ntokens) * totalIterations;
}

// The iterations a run performed, read off the generator: the set-up's
// draws, then one per token per iteration.
int iterationsRun(const SamplerFixture& f) {
  // Has to be drawn before the loop, because drawsAfterSeeding reseeds the same generator.
  const std::uint32_t next = randomMT();
  const int ntokens = static_cast<int>(f.tokenWord.size());
  for (int iterations = 0; iterations < 400; ++iterations)
    if (drawsAfterSeeding(kSeed, drawsOfARun(ntokens, iterations), 1)[0] == next)
      return iterations;
  return -1;
}

int countOf(const std::string& text, const std::string& line) {
  int count = 0;
  for (std::size_t at = text.find(line); at != std::string::npos;
       at = text.find(line, at + 1))
    ++count;
  return count;
}

// Sampling never changes the chain, so the sample stored at iteration i
// equals sample i - N of a run with LAG = 1 and enough samples.
TEST(Schedule, SamplesAtTheMultiplesOfLagFromTheBurnin) {
  // Sample iterations count from the start of the run, burn-in included. The final iteration is N
  // + NS * LAG - 1, as in 100 + 4 * 30 - 1 = 219, so sweeps go on after the last sample at 210.
  struct Case { int N, LAG, NS; std::vector<int> sampleIterations; int last; };
  const Case cases[] = {
      {100, 30, 4, {120, 150, 180, 210}, 219},
      {100, 10, 3, {100, 110, 120}, 129},
      {0, 5, 3, {0, 5, 10}, 14},
  };
  for (const Case& c : cases) {
    SamplerFixture scheduled;
    tinyCorpus(scheduled);
    scheduled.N = c.N;
    scheduled.LAG = c.LAG;
    scheduled.NS = c.NS;
    scheduled.run(0.1, kSeed);
    EXPECT_EQ(iterationsRun(scheduled), c.last + 1) << "N " << c.N;
    EXPECT_EQ(countOf(scheduled.standalone.captured(), "Obtain sample: "), c.NS);

    SamplerFixture everyIteration;
    tinyCorpus(everyIteration);
    everyIteration.N = c.N;
    everyIteration.LAG = 1;
    // Gives both runs the same length: 120 samples at LAG 1 in the first case, where iteration 150
    // is sample 50.
    everyIteration.NS = c.last + 1 - c.N;
    everyIteration.run(0.1, kSeed);
    for (int k = 0; k < c.NS; ++k) {
      const int at = c.sampleIterations[k] - c.N;
      EXPECT_EQ(scheduled.wordSampleStore[k], everyIteration.wordSampleStore[at])
          << "N " << c.N << ", sample " << k;
      EXPECT_EQ(scheduled.docSampleStore[k], everyIteration.docSampleStore[at]);
    }
  }
}

// LAG <= 0 runs only burn-in iterations, never divides by LAG and leaves
// the samples at the set-up's zeros.
TEST(Schedule, NonPositiveLagStoresNothing) {
  struct Case { int N, NS, LAG, iterations; };
  // The total is still N + NS * LAG, so a negative LAG shortens the burn-in: 7 - 4 leaves 3
  // iterations, and 3 - 4 leaves none.
  const Case cases[] = {{7, 3, 0, 7}, {7, 2, -2, 3}, {3, 2, -2, 0}, {0, 4, -1, 0}};
  for (const Case& c : cases) {
    SamplerFixture f;
    tinyCorpus(f);
    f.N = c.N;
    f.NS = c.NS;
    f.LAG = c.LAG;
    const double betaOut = f.run(0.1, kSeed);
    EXPECT_EQ(iterationsRun(f), c.iterations) << "LAG " << c.LAG;
    EXPECT_EQ(countOf(f.standalone.captured(), "Obtain sample"), 0);
    // The fixture fills the sample stores with -1.0, so zeros show that the set-up cleared them.
    for (const auto& sample : f.wordSampleStore)
      for (double v : sample) EXPECT_EQ(v, 0.0);
    for (const auto& sample : f.docSampleStore)
      for (double v : sample) EXPECT_EQ(v, 0.0);
    if (c.iterations == 0) {
      EXPECT_EQ(betaOut, 0.1);
    }
  }
}

TEST(Schedule, NoBurninSamplesFromTheFirstSweep) {
  SamplerFixture f;
  tinyCorpus(f);
  f.N = 0;
  f.NS = 2;
  f.LAG = 5;
  // A copy is needed because the run works on the fixture's own alpha vectors through classAlpha.
  std::vector<std::vector<double>> alphaGiven = f.alpha;
  EXPECT_EQ(f.run(0.1, kSeed), 0.1);
  EXPECT_EQ(f.alpha, alphaGiven);
  EXPECT_EQ(f.standalone.captured(),
            "Obtain sample: 1/2, beta=0.100000\nObtain sample: 2/2, beta=0.100000\n");
  EXPECT_EQ(f.standalone.refreshCount(), 2);

  // The first sample is the state after the first sweep.
  SamplerFixture oneSweep;
  tinyCorpus(oneSweep);
  SamplerState& s = oneSweep.setUp(0.1, kSeed);
  s.steps.sweep(s);
  std::vector<double> sample(oneSweep.NW * s.NT);
  // Rebuilds the smoothed word share, (count + beta) / (topic total + NW * beta), with 7 words and
  // beta 0.1. The comparison is exact, so the arithmetic has to keep this form.
  for (int w = 0; w < oneSweep.NW; ++w)
    for (int t = 0; t < s.NT; ++t)
      sample[w * s.NT + t] = (oneSweep.wordTopicCount[w * s.NT + t] + 0.1) /
                             (oneSweep.topicCount[t] + 7 * 0.1);
  EXPECT_EQ(f.wordSampleStore[0], sample);
}

TEST(Schedule, NoSamplesRunsTheBurninOnly) {
  SamplerFixture f;
  tinyCorpus(f);
  f.N = 12;
  f.NS = 0;
  f.LAG = 3;
  const double betaOut = f.run(0.1, kSeed);
  EXPECT_EQ(iterationsRun(f), 12);
  EXPECT_NE(betaOut, 0.1);
  // The two reports are those of iterations 0 and 10.
  EXPECT_EQ(countOf(f.standalone.captured(), "Burnin iteration: "), 2);
  EXPECT_TRUE(std::regex_search(f.standalone.captured(),
                                std::regex("Burnin iteration: 10/12, ")));
}

}  // namespace
}  // namespace velmora
