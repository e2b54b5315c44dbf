#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "exactness.h"
#include "numeric/digamma_lgamma.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// A per-class state with no tokens; the test sets the document-topic
// counts (row-major, one row of NT per document).
SamplerState& perClassCounts(SamplerFixture& f, std::vector<int> classTopics,
                             std::vector<std::vector<double>> alpha,
                             std::vector<int> docClass, std::vector<int> counts) {
  f.options.alphaRule = AlphaRule::kPerClass;
  f.classTopics = std::move(classTopics);
  f.alpha = std::move(alpha);
  f.docClass = std::move(docClass);
  f.NW = 1;
  f.ND = static_cast<int>(f.docClass.size());
  SamplerState& s = f.setUp(0.1);
  EXPECT_EQ(counts.size(), f.docTopicCount.size());
  f.docTopicCount = std::move(counts);
  s.call.docTopicCount = f.docTopicCount.data();
  return s;
}

// Terms added one at a time from 0.0, in the order given.
double sumInOrder(std::initializer_list<double> terms) {
  double sum = 0.0;
  for (double term : terms) sum = sum + term;
  return sum;
}

// Minka's fixed-point step for one Dirichlet vector over all ND documents,
// entry t: a * (sum_d psi(n_dt + a) - ND psi(a)) / (sum_d psi(A + n_d) - ND psi(A)).
double minkaStep(const std::vector<int>& counts, int ND, int NT,
                 const std::vector<double>& alpha, int t) {
  double A = 0.0;
  for (double a : alpha) A += a;
  double numerator = 0.0, denominator = 0.0;
  for (int d = 0; d < ND; ++d) {
    int length = 0;
    for (int u = 0; u < NT; ++u) length += counts[d * NT + u];
    numerator += psi(counts[d * NT + t] + alpha[t]);
    denominator += psi(A + length);
  }
  return ((numerator - psi(alpha[t]) * ND) * alpha[t]) / (denominator - psi(A) * ND);
}

// NC = 1, every document of class 0: both counts are ND and the rule is
// Minka's step, zero counts included in the numerator.
TEST(UpdateAlphaPerClass, OneClassIsMinkasFixedPointStep) {
  SamplerFixture f;
  const std::vector<double> given = {0.5, 0.25, 1.5};
  const std::vector<int> counts = {3, 0, 1,   0, 2, 2,   1, 1, 0};
  SamplerState& s = perClassCounts(f, {3}, {given}, {0, 0, 0}, counts);
  updateAlphaPerClass(s);
  for (int t = 0; t < 3; ++t)
    EXPECT_SAME_DOUBLE(f.alpha[0][t], minkaStep(counts, 3, 3, given, t)) << t;
  // Topic 1 written out: A = 2.25, document lengths 4, 4 and 2.
  const double a = 0.25, A = 2.25;
  EXPECT_SAME_DOUBLE(
      f.alpha[0][1],
      ((sumInOrder({psi(0 + a), psi(2 + a), psi(1 + a)}) - psi(a) * 3) * a) /
          (sumInOrder({psi(A + 4), psi(A + 4), psi(A + 2)}) - psi(A) * 3));
}

// NC = 2, classTopics {2, 1}. Class 1's pool is every document, so its
// vector is re-estimated from all four with pooledDocCount 4 (class 1 is
// the last class: every topic takes the pooled branch). Class 0's pool is
// its own two documents; each class-1 document still adds psi(A0) to its
// denominator.
TEST(UpdateAlphaPerClass, ClassOnePoolsEveryDocumentOfTwoClasses) {
  SamplerFixture f;
  SamplerState& s = perClassCounts(f, {2, 1}, {{0.5, 0.5, 0.0}, {0.5, 0.5, 0.3}},
                                   {0, 1, 1, 0},
                                   {2, 1, 0,    // class 0
                                    1, 0, 3,    // class 1
                                    0, 2, 1,    // class 1
                                    1, 1, 0});  // class 0
  updateAlphaPerClass(s);

  const double A1 = 1.3;
  const double denominator1 =
      sumInOrder({psi(A1 + 3), psi(A1 + 4), psi(A1 + 3), psi(A1 + 2)}) - psi(A1) * 4;
  const double given1[3] = {0.5, 0.5, 0.3};
  const int column[3][4] = {{2, 1, 0, 1}, {1, 0, 2, 1}, {0, 3, 1, 0}};
  for (int t = 0; t < 3; ++t) {
    const double a = given1[t];
    const double numerator = sumInOrder({psi(column[t][0] + a), psi(column[t][1] + a),
                                         psi(column[t][2] + a), psi(column[t][3] + a)});
    EXPECT_SAME_DOUBLE(f.alpha[1][t], ((numerator - psi(a) * 4) * a) / denominator1) << t;
  }

  const double A0 = 1.0;
  const double denominator0 =
      sumInOrder({psi(A0 + 3), psi(A0), psi(A0), psi(A0 + 2)}) - psi(A0) * 2;
  EXPECT_SAME_DOUBLE(f.alpha[0][0],
                     ((psi(2 + 0.5) + psi(1 + 0.5) - psi(0.5) * 2) * 0.5) / denominator0);
  EXPECT_SAME_DOUBLE(f.alpha[0][1],
                     ((psi(1 + 0.5) + psi(1 + 0.5) - psi(0.5) * 2) * 0.5) / denominator0);
  EXPECT_EQ(f.alpha[0][2], 0.0);
}

// NC = 3, classTopics {1, 1, 2}: classTopicEnd = {1, 2, 4}. Documents 0..5
// are of classes 0, 1, 2, 1, 2, 0. Class 1's pool is documents 0, 1, 3 and
// 5 (pooledDocCount 4, ownDocCount 2); documents 2 and 4 add psi(A1) each
// to the denominator and count nowhere. Topics 0, 1 and 2 (the topic at
// classTopicEnd[1]) take the pooled branch, topic 3 the own branch. Class
// 2 is the last class: all its topics take the pooled branch. No document
// of class 1's pool holds topic 2, so the step makes that entry exactly 0;
// these cases show the step's own arithmetic, with the guard off.
class UpdateAlphaPerClassThreeClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = &perClassCounts(f_, {1, 1, 2},
                         {{0.5, 0, 0, 0}, {0.4, 0.6, 0.7, 0.9}, {0.4, 0, 0.7, 0.9}},
                         {0, 1, 2, 1, 2, 0},
                         {3, 0, 0, 0,    // class 0
                          1, 4, 0, 0,    // class 1
                          0, 0, 2, 5,    // class 2
                          2, 1, 0, 1,    // class 1
                          1, 0, 3, 0,    // class 2
                          0, 0, 0, 2});  // class 0
    s_->options.guardAlphaStep = false;
    updateAlphaPerClass(*s_);
  }

  // Class 1's numerator of topic t over its pool: documents 0, 1, 3, 5.
  double classOneNumerator(int t, double a) const {
    const int n[4][4] = {{3, 0, 0, 0}, {1, 4, 0, 0}, {2, 1, 0, 1}, {0, 0, 0, 2}};
    return sumInOrder({psi(n[0][t] + a), psi(n[1][t] + a), psi(n[2][t] + a), psi(n[3][t] + a)});
  }
  // Document lengths 3, 5, 7, 4, 4, 2; third-class documents add psi(A1).
  double classOneDenominatorSum() const {
    return sumInOrder({psi(A1 + 3), psi(A1 + 5), psi(A1), psi(A1 + 4), psi(A1), psi(A1 + 2)});
  }
  double pooled(int t, double a) const {
    return ((classOneNumerator(t, a) - psi(a) * 4) * a) / (classOneDenominatorSum() - psi(A1) * 4);
  }
  double own(int t, double a) const {
    return ((classOneNumerator(t, a) - psi(a) * 2) * a) / (classOneDenominatorSum() - psi(A1) * 2);
  }

  static constexpr double A1 = ((0.4 + 0.6) + 0.7) + 0.9;
  SamplerFixture f_;
  SamplerState* s_ = nullptr;
};

TEST_F(UpdateAlphaPerClassThreeClasses, ThirdClassDocumentsAddPsiOfTheSumToTheDenominatorOnly) {
  EXPECT_SAME_DOUBLE(f_.alpha[1][0], pooled(0, 0.4));
  EXPECT_SAME_DOUBLE(f_.alpha[1][1], pooled(1, 0.6));
  // Adding nothing for them, or counting them, would move the value far
  // beyond the last bits.
  const double numerator = classOneNumerator(1, 0.6) - psi(0.6) * 4;
  const double withoutThem =
      (numerator * 0.6) /
      (sumInOrder({psi(A1 + 3), psi(A1 + 5), psi(A1 + 4), psi(A1 + 2)}) - psi(A1) * 4);
  const double countingThem =
      ((classOneNumerator(1, 0.6) - psi(0.6) * 6) * 0.6) / (classOneDenominatorSum() - psi(A1) * 6);
  EXPECT_GT(std::fabs(withoutThem - f_.alpha[1][1]), 1e-3);
  EXPECT_GT(std::fabs(countingThem - f_.alpha[1][1]), 1e-3);
}

TEST_F(UpdateAlphaPerClassThreeClasses, TheTopicAtTheBlockEndIsPooledAndThoseAboveItOwn) {
  EXPECT_EQ(s_->classTopicEnd[1], 2);
  EXPECT_SAME_DOUBLE(f_.alpha[1][2], pooled(2, 0.7));
  EXPECT_SAME_DOUBLE(f_.alpha[1][3], own(3, 0.9));
  // The two branches are far apart on both topics, so a shifted boundary
  // shows.
  EXPECT_GT(std::fabs(pooled(2, 0.7) - own(2, 0.7)), 0.05);
  EXPECT_GT(std::fabs(pooled(3, 0.9) - own(3, 0.9)), 0.05);
}

TEST_F(UpdateAlphaPerClassThreeClasses, TheLastClassPoolsEveryTopic) {
  // Class 2's pool: documents 0, 2, 4 and 5 (pooledDocCount 4, ownDocCount
  // 2); documents 1 and 3 (class 1) add psi(A2). Topic 3 lies below
  // classTopicEnd[2] = NT and takes the pooled branch, far from the own one.
  const double A2 = ((0.4 + 0.0) + 0.7) + 0.9;
  const double denominatorSum =
      sumInOrder({psi(A2 + 3), psi(A2), psi(A2 + 7), psi(A2), psi(A2 + 4), psi(A2 + 2)});
  const double a = 0.9;
  const double numerator = sumInOrder({psi(0 + a), psi(5 + a), psi(0 + a), psi(2 + a)});
  const double pooledValue = ((numerator - psi(a) * 4) * a) / (denominatorSum - psi(A2) * 4);
  const double ownValue = ((numerator - psi(a) * 2) * a) / (denominatorSum - psi(A2) * 2);
  EXPECT_SAME_DOUBLE(f_.alpha[2][3], pooledValue);
  EXPECT_GT(std::fabs(pooledValue - ownValue), 0.05);
  EXPECT_EQ(f_.alpha[2][1], 0.0);
}

// A zero entry stays exactly 0 and its numerator is never formed (it
// would hold psi(0) = 1e308 from a document without a token there); a
// negative entry is not 0, so it is re-estimated like any other.
TEST(UpdateAlphaPerClass, ZeroEntriesStayZeroAndNegativeOnesAreUpdated) {
  SamplerFixture f;
  const std::vector<double> given = {0.5, 0.0, -0.3};
  const std::vector<int> counts = {2, 0, 1,   0, 0, 3};
  SamplerState& s = perClassCounts(f, {3}, {given}, {0, 0}, counts);
  updateAlphaPerClass(s);
  EXPECT_EQ(f.alpha[0][1], 0.0);
  EXPECT_FALSE(std::signbit(f.alpha[0][1]));
  EXPECT_EQ(s.perClass.classNumerator[1], 0.0);
  EXPECT_SAME_DOUBLE(s.perClass.classNumerator[2], psi(1 - 0.3) + psi(3 - 0.3));
  EXPECT_SAME_DOUBLE(f.alpha[0][0], minkaStep(counts, 2, 3, given, 0));
  EXPECT_SAME_DOUBLE(f.alpha[0][2], minkaStep(counts, 2, 3, given, 2));
  EXPECT_NE(f.alpha[0][2], -0.3);
}

// Whole runs: one burn-in iteration unties the shared blocks of the class
// vectors, which the joint rule keeps equal.
TEST(UpdateAlphaPerClass, SharedBlocksOfDifferentClassesDriftApartInOneIteration) {
  for (AlphaRule rule : {AlphaRule::kPerClass, AlphaRule::kJointBlocks}) {
    SamplerFixture f;
    f.options.alphaRule = rule;
    f.classTopics = {2, 2};
    f.alpha = {{0.5, 0.5, 0, 0}, {0.5, 0.5, 0.5, 0.5}};
    fillSmallCorpus(f, 10, 6, 11);
    f.N = 1;
    f.run(0.2, 9);
    for (int t = 0; t < 2; ++t) {
      if (rule == AlphaRule::kPerClass) {
        EXPECT_GT(std::fabs(f.alpha[0][t] - f.alpha[1][t]), 1e-3) << t;
      } else {
        EXPECT_EQ(f.alpha[0][t], f.alpha[1][t]) << t;
        EXPECT_NE(f.alpha[0][t], 0.5) << t;
      }
    }
  }
}

// The guard keeps an entry the step would make negative, against the copy
// of the vector taken before the update; the other entries take the
// step's values. Class 1's vector has an entry on topic 3, past its own
// block, which takes the own branch: its numerator sums over the pool of
// two documents (both without topic 3) but subtracts psi(a) once, and
// psi(0.5) < 0. Class 0's one entry goes negative too: the documents of
// the other classes each add psi(0.5) to its denominator, which turns it
// negative.
TEST(UpdateAlphaPerClass, TheGuardKeepsAnEntryTheStepWouldMakeNegative) {
  for (const bool guarded : {false, true}) {
    SamplerFixture f;
    SamplerState& s = perClassCounts(f, {1, 1, 2},
                                     {{0.5, 0, 0, 0}, {0.5, 0.5, 0, 0.5}, {0.5, 0, 0.5, 0.5}},
                                     {0, 1, 2}, {2, 0, 0, 0, 1, 3, 0, 0, 0, 0, 1, 1});
    s.options.guardAlphaStep = guarded;
    s.guard.alphaStepIteration = 4;
    updateAlphaPerClass(s);
    if (guarded) {
      EXPECT_EQ(f.alpha[1][3], 0.5);
      EXPECT_EQ(f.alpha[0][0], 0.5);
      EXPECT_EQ(s.guard.alphaEntriesKept, 2);
      EXPECT_EQ(s.guard.firstKeptIteration, 4);
    } else {
      EXPECT_LT(f.alpha[1][3], 0.0);
      EXPECT_LT(f.alpha[0][0], 0.0);
    }
    EXPECT_EQ(f.alpha[1][2], 0.0);
    for (int t = 0; t < 2; ++t) {
      EXPECT_GT(f.alpha[1][t], 0.0);
      EXPECT_NE(f.alpha[1][t], 0.5);
    }
  }
}

// The set-up takes two blocks of NT doubles (classNumerator, and the
// guard's copy of a vector) and none of the joint rule's scratch; the
// burn-in allocates nothing, so N = 0, 5 and 50 hold the same blocks and
// bytes.
TEST(UpdateAlphaPerClass, MemoryDoesNotGrowWithTheBurnin) {
  SamplerFixture probe;
  SamplerState& s = perClassCounts(probe, {2, 1}, {{0.5, 0.5, 0}, {0.5, 0.5, 0.5}},
                                   {0, 1}, {1, 0, 0, 0, 1, 1});
  EXPECT_NE(s.perClass.classNumerator, nullptr);
  EXPECT_NE(s.perClass.prevAlpha, nullptr);
  for (const double* joint : {s.joint.jointAlpha, s.joint.psiPrevAlpha, s.joint.docTopicAlpha,
                              s.joint.psiDocTopicAlpha, s.joint.blockDenominator})
    EXPECT_EQ(joint, nullptr);

  long allocations[3];
  std::size_t peakBytes[3];
  const int burnins[3] = {0, 5, 50};
  for (int k = 0; k < 3; ++k) {
    SamplerFixture f;
    f.options.alphaRule = AlphaRule::kPerClass;
    f.classTopics = {2, 2, 1};
    f.alpha = {{0.5, 0.5, 0, 0, 0}, {0.5, 0.5, 0.5, 0.5, 0}, {0.5, 0.5, 0, 0, 0.5}};
    fillSmallCorpus(f, 9, 5, 8);
    f.N = burnins[k];
    f.NS = 1;
    f.run(0.2, 4);
    EXPECT_EQ(f.standalone.refreshCount(), (burnins[k] + 9) / 10 + 1);
    allocations[k] = f.standalone.allocationCount();
    peakBytes[k] = f.standalone.peakBytesHeld();
  }
  EXPECT_EQ(allocations[1], allocations[0]);
  EXPECT_EQ(allocations[2], allocations[0]);
  EXPECT_EQ(peakBytes[1], peakBytes[0]);
  EXPECT_EQ(peakBytes[2], peakBytes[0]);
}

}  // namespace
}  // namespace velmora
