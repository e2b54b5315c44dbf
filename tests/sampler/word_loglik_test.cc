#include <gtest/gtest.h>

#include <cmath>

#include "numeric/digamma_lgamma.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// The log-likelihood summed in another grouping: per topic,
// lgamma(NW b) - NW lgamma(b) + sum_w lgamma(n_wt + b) - lgamma(n_t + NW b).
double byTopic(const SamplerFixture& f, int NT, double b) {
  const double B = f.NW * b;
  double total = 0.0;
  for (int t = 0; t < NT; ++t) {
    double topic = lgamma(B) - f.NW * lgamma(b) - lgamma(f.topicCount[t] + B);
    for (int w = 0; w < f.NW; ++w) topic += lgamma(f.wordTopicCount[w * NT + t] + b);
    total += topic;
  }
  return total;
}

TEST(WordLoglik, MatchesTheCollapsedLikelihood) {
  SamplerFixture f;
  f.classTopics = {2, 2};
  f.alpha = {{0.3, 0.3, 0.0, 0.0}, {0.3, 0.3, 0.3, 0.3}};
  fillSmallCorpus(f, 12, 7, 10);
  SamplerState& s = f.setUp(0.15, 4);
  s.loop.beta = 0.15;
  s.loop.NWbeta = 10 * 0.15;
  const double value = s.steps.wordLoglik(s);
  EXPECT_NEAR(value, byTopic(f, s.NT, 0.15), 1e-10 * std::fabs(value));

  // Against the C library's log-gamma: each of our values lies 5.713e-10
  // low, and per topic the NW + 1 added terms and the NW + 1 subtracted
  // ones cancel the offset, so only rounding remains.
  double library = 0.0;
  for (int t = 0; t < s.NT; ++t) {
    library += std::lgamma(1.5) - 10 * std::lgamma(0.15) - std::lgamma(f.topicCount[t] + 1.5);
    for (int w = 0; w < 10; ++w) library += std::lgamma(f.wordTopicCount[w * s.NT + t] + 0.15);
  }
  EXPECT_NEAR(value, library, 1e-7);
}

}  // namespace
}  // namespace velmora
