// The minka alpha step against a direct transcription of Minka's fixed
// point, and what it keeps where it has nothing to go on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/digamma_lgamma.h"
#include "sampler/api/domain.h"
#include "sampler/minka/count_histograms.h"
#include "sampler/minka/minka_formula.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// A state whose documents hold the given counts (row-major, ND rows of NT):
// one token a count, so that the documents' lengths agree with the rows.
SamplerState& stateWithCounts(SamplerFixture& f, AlphaRule rule, std::vector<int> classTopics,
                              std::vector<std::vector<double>> alpha, std::vector<int> docClass,
                              const std::vector<int>& counts) {
  f.options.alphaRule = rule;
  f.classTopics = std::move(classTopics);
  f.alpha = std::move(alpha);
  f.docClass = std::move(docClass);
  f.NW = 1;
  f.ND = static_cast<int>(f.docClass.size());
  const int NT = f.totalTopics();
  f.tokenWord.clear();
  f.tokenDoc.clear();
  for (int d = 0; d < f.ND; ++d)
    for (int t = 0; t < NT; ++t)
      for (int k = 0; k < counts[d * NT + t]; ++k) {
        f.tokenDoc.push_back(d);
        f.tokenWord.push_back(0);
      }
  f.wire(0.1);
  f.s.options.alphaStep = AlphaStep::kMinka;
  seedMT(1);
  setUpSampler(f.s);
  f.docTopicCount = counts;
  f.s.call.docTopicCount = f.docTopicCount.data();
  return f.s;
}

int documentLength(const std::vector<int>& counts, int NT, int d) {
  int n = 0;
  for (int t = 0; t < NT; ++t) n += counts[d * NT + t];
  return n;
}

// a * sum_d [psi(n(d,t) + a) - psi(a)] / sum_d [psi(N(d) + A(d)) - psi(A(d))]
// over the documents inPool selects, zero counts included.
template <typename InPool, typename TotalOf>
double minkaByFormula(const std::vector<int>& counts, int ND, int NT, int t, double a,
                      InPool inPool, TotalOf totalOf) {
  double numerator = 0.0, denominator = 0.0;
  for (int d = 0; d < ND; ++d) {
    if (!inPool(d)) continue;
    numerator += psi(counts[d * NT + t] + a) - psi(a);
    const double A = totalOf(d);
    denominator += psi(documentLength(counts, NT, d) + A) - psi(A);
  }
  return a * numerator / denominator;
}

struct RandomCase {
  std::vector<int> classTopics;
  std::vector<std::vector<double>> alpha;
  std::vector<int> docClass;
  std::vector<int> counts;
};

// Every class has an open topic and a document; counts are mostly small,
// with an occasional large one (the histograms' other path), and none
// outside a document's open topics.
RandomCase makeRandomCase(std::uint32_t seed) {
  std::mt19937 pick(seed);
  auto below = [&pick](int n) { return static_cast<int>(pick() % static_cast<unsigned>(n)); };
  RandomCase c;
  const int NC = 1 + below(3);
  c.classTopics.push_back(1 + below(3));
  for (int k = 1; k < NC; ++k) c.classTopics.push_back(below(3));
  int NT = 0;
  for (int topics : c.classTopics) NT += topics;
  const double priors[] = {0.05, 0.1, 0.37, 1.0, 2.5};
  c.alpha.assign(NC, std::vector<double>(NT, 0.0));
  std::vector<double> shared(c.classTopics[0]);
  for (double& a : shared) a = priors[below(5)];
  int blockStart = c.classTopics[0];
  for (int k = 0; k < NC; ++k) {
    for (int t = 0; t < c.classTopics[0]; ++t) c.alpha[k][t] = shared[t];
    if (k == 0) continue;
    for (int t = blockStart; t < blockStart + c.classTopics[k]; ++t)
      c.alpha[k][t] = priors[below(5)];
    blockStart += c.classTopics[k];
  }
  const int ND = NC + below(8);
  for (int d = 0; d < ND; ++d) c.docClass.push_back(d < NC ? d : below(NC));
  c.counts.assign(ND * NT, 0);
  for (int d = 0; d < ND; ++d)
    for (int t = 0; t < NT; ++t)
      if (c.alpha[c.docClass[d]][t] > 0.0)
        c.counts[d * NT + t] = below(6) == 0 ? 60 + below(80) : below(4);
  return c;
}

TEST(UpdateAlphaMinka, JointRuleMatchesTheFormula) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    const RandomCase c = makeRandomCase(seed);
    SamplerFixture f;
    SamplerState& s = stateWithCounts(f, AlphaRule::kJointBlocks, c.classTopics, c.alpha,
                                      c.docClass, c.counts);
    s.steps.alphaStep(s);
    const int NT = s.NT, ND = s.call.ND;
    // Class k's documents draw from its vector: every entry was given equal
    // to the joint vector's, and the write-back keeps it so.
    auto totalOf = [&](int d) {
      double A = 0.0;
      for (double a : c.alpha[c.docClass[d]]) A += a;
      return A;
    };
    for (int t = 0; t < NT; ++t) {
      int block = 0;
      while (t >= s.classTopicEnd[block]) ++block;
      const double a = c.alpha[block][t];
      auto inPool = [&](int d) { return block == 0 || c.docClass[d] == block; };
      double used = 0.0;
      for (int d = 0; d < ND; ++d) used += inPool(d) ? c.counts[d * NT + t] : 0;
      const double expected =
          used > 0 ? minkaByFormula(c.counts, ND, NT, t, a, inPool, totalOf) : a;
      EXPECT_NEAR(s.joint.jointAlpha[t], expected, 1e-12 * expected) << "seed " << seed << " t " << t;
      for (std::size_t k = 0; k < c.alpha.size(); ++k)
        if (c.alpha[k][t] > 0.0) {
          EXPECT_EQ(f.alpha[k][t], s.joint.jointAlpha[t]) << seed;
        }
    }
  }
}

TEST(UpdateAlphaMinka, PerClassRuleMatchesTheFormula) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    const RandomCase c = makeRandomCase(seed);
    SamplerFixture f;
    SamplerState& s = stateWithCounts(f, AlphaRule::kPerClass, c.classTopics, c.alpha,
                                      c.docClass, c.counts);
    s.steps.alphaStep(s);
    const int NT = s.NT, ND = s.call.ND;
    for (std::size_t k = 0; k < c.alpha.size(); ++k) {
      const int cls = static_cast<int>(k);
      double A = 0.0;
      for (double a : c.alpha[k]) A += a;
      auto inPool = [&](int d) { return c.docClass[d] == cls || c.docClass[d] == 0; };
      for (int t = 0; t < NT; ++t) {
        const double a = c.alpha[k][t];
        double used = 0.0;
        for (int d = 0; d < ND; ++d) used += inPool(d) ? c.counts[d * NT + t] : 0;
        const double expected =
            a > 0.0 && used > 0
                ? minkaByFormula(c.counts, ND, NT, t, a, inPool, [A](int) { return A; })
                : a;
        EXPECT_NEAR(f.alpha[k][t], expected, 1e-12 * expected)
            << "seed " << seed << " class " << k << " t " << t;
      }
    }
  }
}

// Where the step has nothing to go on the entry keeps its value: a topic
// no document of its pool holds, a block whose class has no document, a
// zero entry. Nothing is cached between steps: the same counts give the
// same values whatever came before.
TEST(UpdateAlphaMinka, KeepsWhatItCannotEstimateAndCachesNothing) {
  SamplerFixture f;
  SamplerState& s = stateWithCounts(f, AlphaRule::kJointBlocks, {2, 1, 1},
                                    {{0.5, 0.25, 0, 0}, {0.5, 0.25, 0.7, 0}, {0.5, 0.25, 0, 0.9}},
                                    {0, 1, 1}, {3, 0, 0, 0, 1, 0, 2, 0, 0, 0, 4, 0});
  s.steps.alphaStep(s);
  EXPECT_NE(s.joint.jointAlpha[0], 0.5);
  EXPECT_EQ(s.joint.jointAlpha[1], 0.25);  // no document holds topic 1
  EXPECT_NE(s.joint.jointAlpha[2], 0.7);
  EXPECT_EQ(s.joint.jointAlpha[3], 0.9);   // class 2 has no document
  EXPECT_EQ(f.alpha[0][2], 0.0);     // outside class 0's blocks: never written

  const std::vector<double> once(s.joint.jointAlpha, s.joint.jointAlpha + s.NT);
  for (int t = 0; t < s.NT; ++t) s.joint.jointAlpha[t] = t == 0 ? 0.5 : t == 1 ? 0.25 : t == 2 ? 0.7 : 0.9;
  f.docTopicCount = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  s.call.docTopicCount = f.docTopicCount.data();
  s.steps.alphaStep(s);  // other counts in between
  f.docTopicCount = {3, 0, 0, 0, 1, 0, 2, 0, 0, 0, 4, 0};
  s.call.docTopicCount = f.docTopicCount.data();
  for (int t = 0; t < s.NT; ++t) s.joint.jointAlpha[t] = t == 0 ? 0.5 : t == 1 ? 0.25 : t == 2 ? 0.7 : 0.9;
  s.steps.alphaStep(s);
  for (int t = 0; t < s.NT; ++t) EXPECT_EQ(s.joint.jointAlpha[t], once[t]) << t;
}

// A step that would take an entry out of the priors' sound range keeps it:
// documents that all hold the same share of a topic give a fixed point
// with no finite end, and the entries grew until their class's total was
// infinite (a tiny corpus after 72,000 iterations).
TEST(UpdateAlphaMinka, KeepsAnEntryWhereTheStepWouldLeaveTheSoundRange) {
  EXPECT_EQ(minkaValue(0.5, 3.0, 1.5), 1.0);
  EXPECT_EQ(minkaValue(4e5, 2.0, 1.0), 8e5);
  EXPECT_EQ(minkaValue(8e5, 2.0, 1.0), 8e5);
  EXPECT_EQ(minkaValue(1e300, 1e300, 1e-300), 1e300);
  EXPECT_EQ(minkaValue(4e-15, 1.0, 2.0), 2e-15);
  EXPECT_EQ(minkaValue(2e-15, 1.0, 4.0), 2e-15);
  double a = 1.0;
  for (int step = 0; step < 2000; ++step) a = minkaValue(a, 3.0, 1.0);
  EXPECT_EQ(a, 531441.0);  // 3^12: a step more would pass 1e6
}

// The recurrence for small counts and psi for large ones, against psi
// differences, on the boundary between the two.
TEST(CountHistograms, DigammaSumsOverSmallAndLargeCounts) {
  StandaloneHost standalone(nullptr);
  ScopedHost scoped(standalone.host());
  HostBlocks blocks;
  CountHistograms h = allocateCountHistograms(blocks, 2, 8);
  const int row1[] = {1, 1, 5, 63, 64, 64, 200};
  for (int n : row1) tallyCount(h, 1, n);
  tallyCount(h, 0, 2);
  finishCountHistograms(h);
  for (const double a : {0.01, 0.3, 4.0}) {
    double expected = 0.0;
    for (int n : row1) expected += psi(n + a) - psi(a);
    EXPECT_NEAR(digammaSumOfRow(h, 1, a), expected, 1e-13 * expected) << a;
    const double two = 1.0 / a + 1.0 / (a + 1.0);  // psi(2 + a) - psi(a), exactly so
    EXPECT_NEAR(digammaSumOfRow(h, 0, a), two, 1e-15 * two) << a;
  }
  clearCountHistograms(h);
  finishCountHistograms(h);
  EXPECT_EQ(digammaSumOfRow(h, 1, 0.3), 0.0);
  blocks.release();
  EXPECT_EQ(standalone.blocksHeld(), 0u);
}

}  // namespace
}  // namespace velmora
