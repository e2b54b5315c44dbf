#include <gtest/gtest.h>

#include <cmath>

#include "exactness.h"
#include "numeric/digamma_lgamma.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// A state with no tokens whose document-topic counts the test sets.
SamplerState& countsOnly(SamplerFixture& f, std::vector<int> classTopics,
                         std::vector<std::vector<double>> alpha,
                         std::vector<int> docClass) {
  f.classTopics = std::move(classTopics);
  f.alpha = std::move(alpha);
  f.docClass = std::move(docClass);
  f.NW = 1;
  f.ND = static_cast<int>(f.docClass.size());
  return f.setUp(0.1);
}

void setCounts(SamplerFixture& f, const std::vector<int>& counts) {
  ASSERT_EQ(counts.size(), f.docTopicCount.size());
  f.docTopicCount = counts;
}

// One document of three tokens on topic 0, none on topic 1.
TEST(UpdateAlpha, WorkedSingleDocumentCase) {
  SamplerFixture f;
  SamplerState& s = countsOnly(f, {2}, {{0.5, 0.5}}, {0});
  setCounts(f, {3, 0});
  s.steps.alphaStep(s);
  EXPECT_EQ(s.joint.docTopicAlpha[0], 3.5);
  EXPECT_EQ(s.joint.docTopicAlpha[1], 0.0);  // count 0: never refreshed
  const double delta = psi(3.5) - psi(0.5);
  EXPECT_NEAR(delta, 3.07, 0.005);
  EXPECT_SAME_DOUBLE(s.joint.blockDenominator[0], delta);
  EXPECT_SAME_DOUBLE(s.joint.jointAlpha[0], 0.5);
  EXPECT_SAME_DOUBLE(s.joint.jointAlpha[1], (-psi(0.5) / delta) * 0.5);
  EXPECT_NEAR(s.joint.jointAlpha[1], 0.32, 0.005);
  EXPECT_EQ(f.alpha[0], (std::vector<double>{s.joint.jointAlpha[0], s.joint.jointAlpha[1]}));
}

// A count that falls to 0 keeps its cached value and digamma from the
// iteration in which it was last positive; both still enter the sums.
TEST(UpdateAlpha, StaleCacheEntriesKeepTakingPart) {
  SamplerFixture f;
  SamplerState& s = countsOnly(f, {2}, {{0.5, 0.25}}, {0});
  setCounts(f, {3, 2});
  s.steps.alphaStep(s);
  const double a0 = s.joint.jointAlpha[0], a1 = s.joint.jointAlpha[1];
  EXPECT_EQ(s.joint.docTopicAlpha[1], 2.25);

  setCounts(f, {5, 0});
  s.steps.alphaStep(s);
  EXPECT_EQ(s.joint.docTopicAlpha[0], 5 + a0);
  EXPECT_EQ(s.joint.docTopicAlpha[1], 2.25);
  EXPECT_EQ(s.joint.psiDocTopicAlpha[1], psi(2.25));
  const double delta = psi((5 + a0) + 2.25) - psi(a0 + a1);
  EXPECT_SAME_DOUBLE(s.joint.jointAlpha[0], ((psi(5 + a0) - psi(a0)) / delta) * a0);
  EXPECT_SAME_DOUBLE(s.joint.jointAlpha[1], ((psi(2.25) - psi(a1)) / delta) * a1);

  // Positive again: both are overwritten with current values.
  const double b1 = s.joint.jointAlpha[1];
  setCounts(f, {5, 1});
  s.steps.alphaStep(s);
  EXPECT_EQ(s.joint.docTopicAlpha[1], 1 + b1);
  EXPECT_EQ(s.joint.psiDocTopicAlpha[1], psi(1 + b1));
}

// Shared topic 0 sums over every document; topic 1 of block 1 over the
// class-1 documents only, with a denominator of their deltas alone.
TEST(UpdateAlpha, SharedBlockPoolsEveryClassAndClassBlocksTheirOwn) {
  SamplerFixture f;
  SamplerState& s = countsOnly(
      f, {1, 1, 1}, {{0.5, 0.0, 0.0}, {0.7, 0.3, 9.0}, {0.8, 7.0, 0.2}},
      {0, 1, 1, 2});
  setCounts(f, {4, 0, 0,   // class 0
                1, 2, 0,   // class 1
                0, 3, 0,   // class 1, nothing in the shared topic
                2, 0, 1}); // class 2
  s.steps.alphaStep(s);
  const double a0 = 0.5, a1 = 0.3, a2 = 0.2;  // each block from its owner
  const double d0 = psi(4 + a0) - psi(a0);
  const double d1 = psi((1 + a0) + (2 + a1)) - psi(a0 + a1);
  const double d2 = psi(3 + a1) - psi(a1);
  const double d3 = psi((2 + a0) + (1 + a2)) - psi(a0 + a2);
  EXPECT_SAME_DOUBLE(s.joint.blockDenominator[0], ((d0 + d1) + d2) + d3);
  EXPECT_SAME_DOUBLE(s.joint.blockDenominator[1], d1 + d2);
  EXPECT_SAME_DOUBLE(s.joint.blockDenominator[2], d3);

  const double m0 = (((psi(4 + a0) - psi(a0)) + (psi(1 + a0) - psi(a0))) +
                     (0.0 - psi(a0))) + (psi(2 + a0) - psi(a0));
  const double m1 = (psi(2 + a1) - psi(a1)) + (psi(3 + a1) - psi(a1));
  const double m2 = psi(1 + a2) - psi(a2);
  EXPECT_SAME_DOUBLE(s.joint.jointAlpha[0], (m0 / s.joint.blockDenominator[0]) * a0);
  EXPECT_SAME_DOUBLE(s.joint.jointAlpha[1], (m1 / s.joint.blockDenominator[1]) * a1);
  EXPECT_SAME_DOUBLE(s.joint.jointAlpha[2], (m2 / s.joint.blockDenominator[2]) * a2);

  // The shared block goes into every vector, block c into class c's only.
  EXPECT_EQ(f.alpha[0], (std::vector<double>{s.joint.jointAlpha[0], 0.0, 0.0}));
  EXPECT_EQ(f.alpha[1], (std::vector<double>{s.joint.jointAlpha[0], s.joint.jointAlpha[1], 9.0}));
  EXPECT_EQ(f.alpha[2], (std::vector<double>{s.joint.jointAlpha[0], 7.0, s.joint.jointAlpha[2]}));
}

// A class without documents: its block's denominator stays 0.0 and the
// step divides 0 by 0. Unguarded every entry of the block is NaN; the guard
// keeps the previous values and notes each, while the other blocks take
// the step's values either way.
TEST(UpdateAlpha, AClassWithoutDocumentsKeepsItsBlock) {
  for (const bool guarded : {false, true}) {
    SamplerFixture f;
    SamplerState& s = countsOnly(f, {1, 1, 2},
                                 {{0.5, 0, 0, 0}, {0.5, 0.5, 0, 0}, {0.5, 0, 0.5, 0.25}},
                                 {0, 1});
    s.options.guardAlphaStep = guarded;
    setCounts(f, {2, 0, 0, 0, 1, 1, 0, 0});
    s.steps.alphaStep(s);
    EXPECT_EQ(s.joint.blockDenominator[2], 0.0);
    if (guarded) {
      EXPECT_EQ(s.joint.jointAlpha[2], 0.5);
      EXPECT_EQ(s.joint.jointAlpha[3], 0.25);
      EXPECT_EQ(f.alpha[2][3], 0.25);
      EXPECT_EQ(s.guard.alphaEntriesKept, 2);
    } else {
      EXPECT_TRUE(std::isnan(s.joint.jointAlpha[2]));
      EXPECT_TRUE(std::isnan(f.alpha[2][3]));
      EXPECT_EQ(s.guard.alphaEntriesKept, 0);
    }
    EXPECT_TRUE(std::isfinite(s.joint.jointAlpha[0]) && s.joint.jointAlpha[0] != 0.5);
    EXPECT_TRUE(std::isfinite(s.joint.jointAlpha[1]) && s.joint.jointAlpha[1] != 0.5);
  }
}

// psi(0) = 1e308: from the second document of the block on, the sum is
// -infinity and the new entry -infinity * 0, a NaN. A document with no
// stored entry adds delta = 1e308 - 1e308 = 0. Where the sum is carried
// in the x87 unit's 80-bit registers it may keep the extended range, as in
// the 32-bit Windows build, and the entry becomes the step's zero instead.
// The guard keeps a zero in every build, without a note: the entry was not
// positive to begin with.
TEST(UpdateAlpha, AZeroAlphaStaysZeroAndEmptyDocumentsAddNothing) {
  for (const bool guarded : {false, true}) {
    SamplerFixture f;
    SamplerState& s = countsOnly(f, {2}, {{0.5, 0.0}}, {0, 0, 0});
    s.options.guardAlphaStep = guarded;
    setCounts(f, {2, 0, 1, 0, 0, 0});
    s.steps.alphaStep(s);
    if (guarded)
      EXPECT_EQ(s.joint.jointAlpha[1], 0.0);
    else if (kX87Evaluation)
      EXPECT_TRUE(std::isnan(s.joint.jointAlpha[1]) || s.joint.jointAlpha[1] == 0.0) << s.joint.jointAlpha[1];
    else
      EXPECT_TRUE(std::isnan(s.joint.jointAlpha[1]));
    EXPECT_EQ(s.guard.alphaEntriesKept, 0);
    EXPECT_SAME_DOUBLE(s.joint.blockDenominator[0], (psi(2.5) - psi(0.5)) + (psi(1.5) - psi(0.5)));
  }
}

// One document in the block, whose entry of topic 1 was never stored: the
// sum is 0 - psi(0) = -1e308, finite, and the new entry -1e308 / m * 0.0 =
// -0.0. That -0.0 is the step's result and stands, guarded or not, in the
// joint vector and in the class vector it is written back to; a run prints
// it as "-0.000000".
TEST(UpdateAlpha, AZeroAlphaTheStepMakesMinusZeroStaysMinusZero) {
  for (const bool guarded : {false, true}) {
    SamplerFixture f;
    SamplerState& s = countsOnly(f, {2}, {{0.5, 0.0}}, {0});
    s.options.guardAlphaStep = guarded;
    setCounts(f, {2, 0});
    s.steps.alphaStep(s);
    EXPECT_EQ(s.joint.jointAlpha[1], 0.0);
    EXPECT_TRUE(std::signbit(s.joint.jointAlpha[1])) << "guarded " << guarded;
    EXPECT_TRUE(std::signbit(f.alpha[0][1])) << "guarded " << guarded;
    EXPECT_EQ(s.guard.alphaEntriesKept, 0);
  }
}

// A step that would turn a positive entry negative: one document of class
// 0 with many tokens outside topic 1 and many documents without any,
// whose -psi(a) terms push m(1) below zero once a passes psi's root.
TEST(UpdateAlpha, AnEntryTheStepWouldMakeNegativeKeepsItsValue) {
  for (const bool guarded : {false, true}) {
    SamplerFixture f;
    SamplerState& s = countsOnly(f, {2}, {{3.0, 3.0}}, {0, 0, 0, 0});
    s.options.guardAlphaStep = guarded;
    s.loop.iteration = s.guard.alphaStepIteration = 7;
    setCounts(f, {40, 0, 0, 0, 0, 0, 0, 0});
    s.steps.alphaStep(s);
    EXPECT_GT(s.joint.jointAlpha[0], 0.0);
    if (guarded) {
      EXPECT_EQ(s.joint.jointAlpha[1], 3.0);
      EXPECT_EQ(f.alpha[0][1], 3.0);
      EXPECT_EQ(s.guard.alphaEntriesKept, 1);
      EXPECT_EQ(s.guard.firstKeptIteration, 7);
    } else {
      EXPECT_LT(s.joint.jointAlpha[1], 0.0);
    }
  }
}

}  // namespace
}  // namespace velmora
