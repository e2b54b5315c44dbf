// The burn-in steps of every fast form against the reference forms, bit
// for bit, on tables of states: counts with zeros and large counts, and
// priors whole, half-whole, negative, zero, NaN, infinite and beyond 2^31.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "sampler/forms_for_testing.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The first kFinitePriors are finite.
const double kPriors[] = {1.0,  3.0, 0.5,  2.5,          -0.3, -2.0,
                          0.0,  kNaN, kInf, 2147483648.5, 0.37, 0.49999999999999994};
constexpr std::size_t kFinitePriors = 7;

// The same bits, or both NaN: which of two NaN operands an addition passes
// on depends on the order in which the compiler puts them, so the sign and
// payload of a NaN are no part of a result.
bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// The first index where the two arrays differ, or -1.
long firstDifference(const double* a, const double* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (!sameBits(a[i], b[i])) return static_cast<long>(i);
  return -1;
}

SamplerState& setUpWith(SamplerFixture& f, Kernel kernel, int burninParts = 1) {
  f.stepKernel = kernel;
  f.options.burninThreads = burninParts;
  return f.setUp(0.1, 1);
}

class BurninFast : public ::testing::TestWithParam<const SamplerSteps*> {};

// A deterministic count a cell: mostly 0, some small, now and then large.
struct Counts {
  std::uint32_t x;
  int next(int large) {
    x = x * 1664525u + 1013904223u;
    const std::uint32_t r = x >> 8;
    if (r % 10 < 6) return 0;
    if (r % 50 == 7) return large + static_cast<int>(r % 3);
    return 1 + static_cast<int>(r % 5);
  }
};

// 1100 tokens, so that the count tables take their full size of 1024, and
// counts on both sides of that bound, over more cells than one chunk.
TEST_P(BurninFast, BetaAndLoglikMatchTheReference) {
  SamplerFixture fixture[2];
  SamplerState* state[2];
  for (int k = 0; k < 2; ++k) {
    fixture[k].classTopics = {3, 2, 2};
    fixture[k].alpha.assign(3, std::vector<double>(7, 0.5));
    fillSmallCorpus(fixture[k], 50, 22, 60);
    state[k] = &setUpWith(fixture[k], k == 0 ? Kernel::kReference : GetParam()->kernel);
  }
  Counts counts{7};
  const int largeCounts[] = {1023, 1024, 5000, 1 << 20};
  for (std::size_t i = 0; i < fixture[0].wordTopicCount.size(); ++i) {
    const int n = counts.next(largeCounts[i % 4]);
    fixture[0].wordTopicCount[i] = fixture[1].wordTopicCount[i] = n;
  }
  for (int t = 0; t < 7; ++t) fixture[0].topicCount[t] = fixture[1].topicCount[t] = 1000 * t + 3;

  for (double b : kPriors) {
    for (SamplerState* s : state) {
      s->loop.beta = b;
      s->loop.NWbeta = 60 * b;
    }
    const double betaReference = updateBetaReference(*state[0]);
    const double betaFast = state[1]->steps.betaStep(*state[1]);
    EXPECT_TRUE(sameBits(betaFast, betaReference)) << "beta " << b << ": " << betaFast << " vs " << betaReference;
    const double loglikReference = wordLoglikReference(*state[0]);
    const double loglikFast = state[1]->steps.wordLoglik(*state[1]);
    EXPECT_TRUE(sameBits(loglikFast, loglikReference)) << "beta " << b << ": " << loglikFast << " vs " << loglikReference;
  }
}

// Several calls in a row with counts that come and go, so that stale cache
// entries take part: the fast form must keep the same cached values and
// give the same alpha after every call, in one pass or split into parts
// (each on a thread; with 5 parts some hold no document of a class, with
// 8 some a single document). 75 topics take two words of the
// written-entry mask; some positive counts lie outside their document's
// blocks; class 3 has no documents.
TEST_P(BurninFast, AlphaMatchesTheReferenceAcrossCalls) {
  for (int parts : {1, 2, 5, 8}) {
  SCOPED_TRACE(::testing::Message() << parts << " parts");
  const std::vector<int> classTopics = {40, 20, 10, 5};
  const int blockEnd[] = {40, 60, 70, 75};
  const int NT = 75, ND = 13;
  const std::vector<int> docClass = {0, 1, 2, 1, 0, 2, 2, 1, 0, 1, 2, 0, 1};
  // Each prior alone, then the finite ones and then all of them mixed over
  // the topics (a NaN or infinite alpha makes every denominator NaN).
  const std::size_t priors = std::size(kPriors);
  for (std::size_t pattern = 0; pattern < priors + 2; ++pattern) {
    std::vector<double> alpha(NT);
    for (int t = 0; t < NT; ++t)
      alpha[t] = pattern < priors ? kPriors[pattern]
                                  : kPriors[t % (pattern == priors ? kFinitePriors : priors)];
    SamplerFixture fixture[2];
    SamplerState* state[2];
    for (int k = 0; k < 2; ++k) {
      fixture[k].classTopics = classTopics;
      fixture[k].alpha.assign(4, alpha);
      fixture[k].docClass = docClass;
      fixture[k].NW = 1;
      fixture[k].ND = ND;
      state[k] = &setUpWith(fixture[k], k == 0 ? Kernel::kReference : GetParam()->kernel,
                            k == 0 ? 1 : parts);
    }
    Counts counts{static_cast<std::uint32_t>(pattern + 1)};
    for (int call = 0; call < 4; ++call) {
      for (int i = 0; i < ND * NT; ++i) {
        const int d = i / NT, t = i % NT, c = docClass[d];
        const bool open = t < blockEnd[0] || (c > 0 && t >= blockEnd[c - 1] && t < blockEnd[c]);
        // Outside the document's blocks only now and then.
        const int n = open || i % 17 == 3 ? counts.next(64 + call) : 0;
        fixture[0].docTopicCount[i] = fixture[1].docTopicCount[i] = n;
      }
      updateAlphaReference(*state[0]);
      state[1]->steps.alphaStep(*state[1]);
      const std::string where = "pattern " + std::to_string(pattern) + ", call " + std::to_string(call);
      const SamplerState& a = *state[0];
      const SamplerState& b = *state[1];
      EXPECT_EQ(firstDifference(b.joint.jointAlpha, a.joint.jointAlpha, NT), -1) << where;
      EXPECT_EQ(firstDifference(b.joint.blockDenominator, a.joint.blockDenominator, 4), -1) << where;
      EXPECT_EQ(firstDifference(b.joint.docTopicAlpha, a.joint.docTopicAlpha, ND * NT), -1) << where;
      EXPECT_EQ(firstDifference(b.joint.psiDocTopicAlpha, a.joint.psiDocTopicAlpha, ND * NT), -1) << where;
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(firstDifference(b.call.classAlpha[c], a.call.classAlpha[c], NT), -1) << where << ", class " << c;
    }
  }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFastForm, BurninFast, ::testing::ValuesIn(fastForms()), FormName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BurninFast);

}  // namespace
}  // namespace velmora
