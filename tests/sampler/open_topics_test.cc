// The fast sweep's visits through the open topics alone: the condition
// that allows them, the scan that stands for the defined one over every
// topic, and whole sweeps with tokens outside the open topics.
#include "sampler/fast/open_topics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sampler/forms_for_testing.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// classTopicEnd for the given blocks, as the set-up lays them out.
std::vector<int> blockEnds(const std::vector<int>& classTopics) {
  std::vector<int> ends;
  int end = 0;
  for (int topics : classTopics) ends.push_back(end += topics);
  return ends;
}

// Weights of the open topics drawn from a few kinds (NaN, negative and
// infinite now and then), +0.0 elsewhere; the scan gets the open topics'
// running sums only, NaN in every other place, and must stop where the
// defined search over all the weights stops, for targets on, beside and
// beyond every running sum, 0 among them.
TEST(OpenTopics, ScanStopsWhereTheSearchOverEveryTopicStops) {
  const std::vector<std::vector<int>> layouts = {
      {1}, {3}, {2, 2}, {0, 2, 3}, {0, 1}, {4, 0, 3}, {3, 2, 0}, {64, 30, 5}, {1, 1, 1, 1}};
  std::mt19937 engine(5);
  for (const std::vector<int>& classTopics : layouts) {
    SamplerState s{};
    std::vector<int> ends = blockEnds(classTopics);
    s.classTopicEnd = ends.data();
    s.call.NC = static_cast<int>(classTopics.size());
    s.NT = ends.back();
    const int NT = s.NT;
    for (int c = 0; c < s.call.NC; ++c) {
      const OpenTopics open = openTopicsOf(s, c);
      for (int round = 0; round < 40; ++round) {
        std::vector<double> weight(NT, 0.0), cumulative(NT, kNaN);
        double runningSum = 0.0, sharedSum = 0.0;
        for (int t = 0; t < NT; ++t) {
          if (!isOutside(open, t)) {
            const unsigned kind = engine() % 40;
            weight[t] = kind == 0 ? kNaN : kind == 1 ? -0.75 : kind == 2 ? kInf
                                                                         : (engine() % 8) * 0.125;
            runningSum += weight[t];
            cumulative[t] = runningSum;
          }
          if (t + 1 == open.sharedEnd) sharedSum = runningSum;
        }
        std::vector<double> targets = {0.0, -1.0, kInf, kNaN, runningSum};
        for (int t = 0; t < NT; ++t)
          if (!isOutside(open, t) && std::isfinite(cumulative[t]))
            for (double step : {-0.0625, 0.0, 0.0625}) targets.push_back(cumulative[t] + step);
        for (const double target : targets)
          for (const bool avx2 : {false, true}) {
            if (avx2 && !avx2FormsRun()) continue;
            const int stop = scanOpenTopics(scanningFor(avx2), cumulative.data(), NT, open,
                                            sharedSum, runningSum, target);
            EXPECT_EQ(stop, searchTopic(weight.data(), NT, target))
                << "blocks " << ::testing::PrintToString(classTopics) << " class " << c
                << " target " << target << " avx2 " << avx2;
          }
      }
    }
  }
}

// The condition holds for positive finite beta and NW*beta, a bounded
// quotient and alpha 0 (of either sign) outside every class's blocks.
TEST(OpenTopics, OutsideWeightsAreZeroOnlyWhereEveryFactorAllows) {
  struct Case {
    std::string what;
    double beta, NWbeta, outsideAlpha;
    bool holds;
  };
  const Case cases[] = {
      {"positive beta, alpha 0 outside", 0.1, 0.5, 0.0, true},
      {"alpha -0 outside", 0.1, 0.5, -0.0, true},
      {"alpha positive outside", 0.1, 0.5, 0.25, false},
      {"alpha NaN outside", 0.1, 0.5, kNaN, false},
      {"beta 0", 0.0, 0.0, 0.0, false},
      {"beta negative", -0.1, -0.5, 0.0, false},
      {"beta NaN", kNaN, kNaN, 0.0, false},
      {"beta infinite", kInf, kInf, 0.0, false},
      {"quotient beyond the doubles", 1e-320, 1e-320, 0.0, false},
  };
  for (const Case& c : cases) {
    SamplerState s{};
    std::vector<int> ends = {1, 2, 3};
    std::vector<double> alpha0 = {0.5, 0.0, 0.0};
    std::vector<double> alpha1 = {0.5, 0.5, c.outsideAlpha};
    std::vector<double> alpha2 = {0.5, 0.0, 0.5};
    std::vector<double*> classAlpha = {alpha0.data(), alpha1.data(), alpha2.data()};
    s.classTopicEnd = ends.data();
    s.call.classAlpha = classAlpha.data();
    s.call.NC = 3;
    s.NT = 3;
    s.call.ntokens = 1000;
    s.loop.beta = c.beta;
    s.loop.NWbeta = c.NWbeta;
    EXPECT_EQ(outsideWeightsAreZero(s), c.holds) << c.what;
  }
}

// Every fifth token of a class-1 or class-2 document moved to topic 5 or 2,
// just after or just before its class's block, outside its open topics
// (where the defined sweep can put one: a draw of 0 before any open
// topic's weight, or a NaN weight).
void moveTokensOutside(SamplerState& s) {
  for (int j = 0; j < s.call.ntokens; j += 5) {
    const int d = s.call.tokenDoc[j], c = s.call.docClass[d];
    if (c == 0) continue;
    const int outside = c == 1 ? 5 : 2;
    const int w = s.call.tokenWord[j], t = s.call.tokenTopic[j];
    s.call.wordTopicCount[w * s.NT + t] -= 1;
    s.call.docTopicCount[d * s.NT + t] -= 1;
    s.call.topicCount[t] -= 1;
    s.call.tokenTopic[j] = outside;
    s.call.wordTopicCount[w * s.NT + outside] += 1;
    s.call.docTopicCount[d * s.NT + outside] += 1;
    s.call.topicCount[outside] += 1;
  }
}

void smallThreeClassCorpus(SamplerFixture& f) {
  f.classTopics = {2, 3, 2};
  f.alpha = {{0.2, 0.2, 0, 0, 0, 0, 0},
             {0.2, 0.2, 0.3, 0.3, 0.3, 0, 0},
             {0.2, 0.2, 0, 0, 0, 0.5, 0.5}};
  fillSmallCorpus(f, 30, 40, 17);
}

// The fast forms' sweeps through the open topics, each against the
// reference sweep.
class OpenTopicsSweep : public ::testing::TestWithParam<const SamplerSteps*> {
 protected:
  SamplerState& setUpForm(SamplerFixture& f, DocumentRows rows, double beta, unsigned long seed) {
    f.stepKernel = GetParam()->kernel;
    f.options.documentRows = rows;
    return f.setUp(beta, seed);
  }
};

// With tokens outside, those documents' visits take every topic until
// their outside counts are back to 0, the others the open topics alone;
// the sweeps still give the reference's topics and counts, in every fast
// form and on open rows as on whole rows.
TEST_P(OpenTopicsSweep, SweepsWithTokensOutsideGiveTheReferenceRun) {
  constexpr int kSweeps = 6;
  SamplerFixture reference;
  smallThreeClassCorpus(reference);
  SamplerState& a = reference.setUp(0.05, 42);
  moveTokensOutside(a);
  std::vector<std::vector<int>> topics, docCounts;
  for (int k = 0; k < kSweeps; ++k) {
    sweepReference(a);
    topics.push_back(reference.tokenTopic);
    docCounts.push_back(reference.docTopicCount);
  }
  const std::uint32_t referenceNext = randomMT();

  for (const bool onOpenRows : {true, false}) {
    SamplerFixture fast;
    smallThreeClassCorpus(fast);
    SamplerState& b = setUpForm(fast, onOpenRows ? DocumentRows::kOpen : DocumentRows::kWhole,
                                0.05, 42);
    ASSERT_EQ(b.fastSweep->openRows.row0 != nullptr, onOpenRows);
    moveTokensOutside(b);
    const std::string name = onOpenRows ? "open rows" : "whole rows";
    for (int k = 0; k < kSweeps; ++k) {
      b.steps.sweep(b);
      EXPECT_EQ(fast.tokenTopic, topics[k]) << "sweep " << k << ", " << name;
      EXPECT_EQ(fast.docTopicCount, docCounts[k]) << "sweep " << k << ", " << name;
    }
    EXPECT_EQ(fast.wordTopicCount, reference.wordTopicCount) << name;
    EXPECT_EQ(randomMT(), referenceNext) << name;
  }
}

// A sweep whose alpha is no longer 0 outside the open topics takes every
// topic on the int counts, though the run keeps open rows; the sweeps
// after it take the open rows again.
TEST_P(OpenTopicsSweep, SweepWithAlphaOutsideTakesTheIntCounts) {
  constexpr int kSweeps = 3;
  auto alphaOutsideFor = [](SamplerState& s, int k) { s.call.classAlpha[1][6] = k == 1 ? 0.75 : 0.0; };
  SamplerFixture reference;
  smallThreeClassCorpus(reference);
  SamplerState& a = reference.setUp(0.05, 8);
  std::vector<std::vector<int>> topics, docCounts;
  for (int k = 0; k < kSweeps; ++k) {
    alphaOutsideFor(a, k);
    sweepReference(a);
    topics.push_back(reference.tokenTopic);
    docCounts.push_back(reference.docTopicCount);
  }
  const std::uint32_t referenceNext = randomMT();

  SamplerFixture fast;
  smallThreeClassCorpus(fast);
  SamplerState& b = setUpForm(fast, DocumentRows::kOpen, 0.05, 8);
  ASSERT_NE(b.fastSweep->openRows.row0, nullptr);
  for (int k = 0; k < kSweeps; ++k) {
    alphaOutsideFor(b, k);
    b.steps.sweep(b);
    EXPECT_EQ(fast.tokenTopic, topics[k]) << "sweep " << k;
    EXPECT_EQ(fast.docTopicCount, docCounts[k]) << "sweep " << k;
  }
  EXPECT_EQ(randomMT(), referenceNext);
}

INSTANTIATE_TEST_SUITE_P(EveryFastForm, OpenTopicsSweep, ::testing::ValuesIn(fastForms()),
                         FormName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OpenTopicsSweep);

}  // namespace
}  // namespace velmora
