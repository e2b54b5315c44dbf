/*
 * Takes one posterior sample from a small hand-made corpus, right after set-up and with no sweep,
 * and checks the word and document estimates it stores. A shared helper builds the state and
 * stores the sample; the tests then read the fixture's sample stores, first for sums, then for
 * edge entries, last for the alternative layout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "exactness.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// Word 4 occurs in no token; document 3 has none; class 1's vector has an
// entry above zero outside its blocks (topic 3, in block 2).
SamplerState& sampleReady(SamplerFixture& f) {
  // Topics 0 and 1 are shared, topic 2 belongs to class 1 and topic 3 to class 2.
  f.classTopics = {2, 1, 1};
  f.alpha = {{0.3, 0.3, 0, 0}, {0.3, 0.3, 0.6, 0.05}, {0.3, 0.3, 0, 0.6}};
  f.NW = 5;
  f.ND = 4;
  f.docClass = {0, 1, 2, 1};
  f.tokenWord = {0, 1, 2, 3, 0, 1, 2, 3, 3, 2};
  f.tokenDoc = {0, 0, 1, 1, 1, 2, 2, 2, 0, 1};
  f.NS = 1;
  SamplerState& s = f.setUp(0.2, 6);
  // No sampling loop runs here, so both values are set by hand; NWbeta must stay NW * beta (5 *
  // 0.2 = 1) or the word estimates of a topic no longer sum to 1.
  s.loop.beta = 0.2;
  s.loop.NWbeta = 5 * 0.2;
  storeSample(s);
  return s;
}

TEST(StoreSample, EstimatesSumToOne) {
  SamplerFixture f;
  SamplerState& s = sampleReady(f);
  const double* phi = f.wordSampleStore[0].data();
  const double* theta = f.docSampleStore[0].data();
  for (int t = 0; t < s.NT; ++t) {
    double sum = 0.0;
    for (int w = 0; w < f.NW; ++w) sum += phi[w * s.NT + t];
    EXPECT_NEAR(sum, 1.0, 1e-15) << "topic " << t;
  }
  for (int d = 0; d < f.ND; ++d) {
    double sum = 0.0;
    for (int t = 0; t < s.NT; ++t) sum += theta[d * s.NT + t];
    EXPECT_NEAR(sum, 1.0, 1e-15) << "document " << d;
  }
  EXPECT_EQ(s.loop.samplesTaken, 1);
  EXPECT_EQ(f.standalone.captured(), "Obtain sample: 1/1, beta=0.200000\n");
  EXPECT_EQ(f.standalone.refreshCount(), 1);
}

TEST(StoreSample, UnusedWordsEmptyDocumentsAndOutsideEntries) {
  SamplerFixture f;
  SamplerState& s = sampleReady(f);
  const double* phi = f.wordSampleStore[0].data();
  const double* theta = f.docSampleStore[0].data();
  for (int t = 0; t < s.NT; ++t)
    EXPECT_SAME_DOUBLE(phi[4 * s.NT + t], 0.2 / (f.topicCount[t] + 1.0)) << t;

  // Added left to right, as the comparison is on the double itself; the sum is 1.25, so topic 3
  // expects 0.05 / 1.25 = 0.04.
  const double classOneSum = ((0.3 + 0.3) + 0.6) + 0.05;
  for (int t = 0; t < s.NT; ++t)
    EXPECT_SAME_DOUBLE(theta[3 * s.NT + t], f.alpha[1][t] / classOneSum) << t;

  // Document 1 (class 1) has no token on topic 3, yet its estimate there is
  // positive: the class vector's entry is above zero.
  EXPECT_EQ(f.docTopicCount[1 * s.NT + 3], 0);
  EXPECT_GT(theta[1 * s.NT + 3], 0.0);
  // Document 0 is of class 0: its tokens start in topics 0 and 1, and its vector is zero at topic
  // 3.
  EXPECT_EQ(theta[0 * s.NT + 3], 0.0);
}

// The column-major layout holds the same estimates, transposed.
TEST(StoreSample, ColumnMajorLayoutIsTheTranspose) {
  SamplerFixture rowMajor;
  SamplerState& a = sampleReady(rowMajor);
  SamplerFixture columnMajor;
  columnMajor.classTopics = rowMajor.classTopics;
  columnMajor.alpha = {{0.3, 0.3, 0, 0}, {0.3, 0.3, 0.6, 0.05}, {0.3, 0.3, 0, 0.6}};
  columnMajor.NW = 5;
  columnMajor.ND = 4;
  columnMajor.docClass = rowMajor.docClass;
  columnMajor.tokenWord = rowMajor.tokenWord;
  columnMajor.tokenDoc = rowMajor.tokenDoc;
  columnMajor.NS = 1;
  // The same seed and corpus give the same first topics, which lets the estimates be compared
  // exactly.
  SamplerState& b = columnMajor.setUp(0.2, 6);
  b.options.sampleLayout = SampleLayout::kColumnMajor;
  b.loop.beta = 0.2;
  b.loop.NWbeta = 5 * 0.2;
  storeSample(b);
  for (int t = 0; t < a.NT; ++t) {
    // With 4 topics, word 1 on topic 2 is at 2 * 5 + 1 = 11 here and at 1 * 4 + 2 = 6 in the
    // row-major store.
    for (int w = 0; w < 5; ++w)
      EXPECT_EQ(columnMajor.wordSampleStore[0][t * 5 + w],
                rowMajor.wordSampleStore[0][w * a.NT + t]);
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(columnMajor.docSampleStore[0][t * 4 + d],
                rowMajor.docSampleStore[0][d * a.NT + t]);
  }
}

}  // namespace
}  // namespace velmora
