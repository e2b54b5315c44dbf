#include <gtest/gtest.h>

#include "exactness.h"
#include "numeric/digamma_lgamma.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// Two words, two topics, written out term by term.
TEST(UpdateBeta, MinkasStepOverEveryCellZeroCountsIncluded) {
  SamplerFixture f;
  f.classTopics = {2};
  f.alpha = {{0.5, 0.5}};
  f.NW = 2;
  f.ND = 1;
  f.docClass = {0};
  SamplerState& s = f.setUp(0.3);
  f.wordTopicCount = {3, 0, 1, 5};
  f.topicCount = {4, 5};
  s.loop.beta = 0.3;
  s.loop.NWbeta = 2 * 0.3;
  const double b = 0.3, B = 0.6;
  const double W = ((psi(3 + b) + psi(0 + b)) + psi(1 + b)) + psi(5 + b);
  const double T = psi(4 + B) + psi(5 + B);
  EXPECT_SAME_DOUBLE(s.steps.betaStep(s), ((W - 4.0 * psi(b)) * b) / ((T - 2.0 * psi(B)) * 2.0));
}

// The burn-in step uses the NW*beta of the beta it starts from; the sweep
// after it uses NW times the new beta.
TEST(UpdateBeta, UsesTheOldProductAndTheSweepTheNewOne) {
  SamplerFixture f;
  f.classTopics = {3};
  f.alpha = {{0.2, 0.2, 0.2}};
  fillSmallCorpus(f, 8, 5, 9);
  f.N = 1;
  const double betaOut = f.run(0.25, 2);

  SamplerFixture g;
  g.classTopics = f.classTopics;
  g.alpha = {{0.2, 0.2, 0.2}};
  fillSmallCorpus(g, 8, 5, 9);
  g.N = 1;
  SamplerState& s = g.setUp(0.25, 2);
  s.loop.NWbeta = 9 * 0.25;
  s.steps.alphaStep(s);
  const double newBeta = s.steps.betaStep(s);
  // Under x87 a double comes back from a call in an 80-bit register, and
  // the run rounds it where it stores beta, this test where the compiler
  // chooses: the two may differ in the last bits, and so may everything
  // computed from them.
  EXPECT_SAME_DOUBLE(newBeta, betaOut);
  s.loop.beta = newBeta;
  s.loop.NWbeta = 9 * newBeta;
  s.steps.sweep(s);
  EXPECT_EQ(g.tokenTopic, f.tokenTopic);
  EXPECT_SAME_DOUBLE(s.steps.wordLoglik(s), f.loglikTrace[0]);
}

}  // namespace
}  // namespace velmora
