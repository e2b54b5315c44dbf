#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "exactness.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SearchTopic, StopsAtTheFirstRunningSumNotBelowTheTarget) {
  struct Case {
    std::vector<double> weights;
    double target;
    int topic;
  };
  const Case cases[] = {
      {{1.0, 2.0, 3.0}, 0.5, 0},
      {{1.0, 2.0, 3.0}, 1.0, 0},        // equal to a running sum: stop there
      {{1.0, 2.0, 3.0}, 1.0000001, 1},
      {{1.0, 2.0, 3.0}, 3.0, 1},
      {{1.0, 2.0, 3.0}, 5.9999, 2},
      {{0.0, 2.0, 3.0}, 0.0, 0},        // a target of 0 takes topic 0 at weight 0
      {{0.0, 0.0, 0.0}, 0.0, 0},
      {{0.0, 2.0, 3.0}, kNaN, 0},       // a NaN target stops at topic 0
      {{1.0, kNaN, 3.0}, 2.0, 1},       // a NaN running sum ends the scan
      {{1.0, kInf, 3.0}, 1e300, 1},
      {{1.0, 2.0, 3.0}, kInf, 2},       // never reached: the last topic
      {{-1.0, -2.0, 0.5}, 0.1, 2},      // negative weights: the last topic
      {{5.0, -4.0, -4.0}, 4.5, 0},
      {{2.0}, 7.0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(searchTopic(c.weights.data(), static_cast<int>(c.weights.size()), c.target),
              c.topic)
        << "target " << c.target;
}

SamplerFixture& smallThreeClassModel(SamplerFixture& f) {
  f.classTopics = {2, 2, 3};
  f.alpha = {{0.5, 0.5, 0, 0, 0, 0, 0},
             {0.5, 0.5, 0.3, 0.3, 0, 0, 0},
             {0.5, 0.5, 0, 0, 0.2, 0.2, 0.2}};
  fillSmallCorpus(f, 24, 8, 13);
  return f;
}

// After every sweep each token is counted once, at its current topic; one
// sweep draws once per token.
TEST(Sweep, KeepsTheCountsAndDrawsOncePerToken) {
  SamplerFixture f;
  SamplerState& s = smallThreeClassModel(f).setUp(0.1, 21);
  const int NT = s.NT;
  const long setUpDraws = 2L * s.call.ntokens - 1;
  for (int iteration = 1; iteration <= 5; ++iteration) {
    s.steps.sweep(s);
    std::vector<int> wordTopic(f.NW * NT, 0), docTopic(f.ND * NT, 0), topic(NT, 0);
    for (int j = 0; j < s.call.ntokens; ++j) {
      ++wordTopic[f.tokenWord[j] * NT + f.tokenTopic[j]];
      ++docTopic[f.tokenDoc[j] * NT + f.tokenTopic[j]];
      ++topic[f.tokenTopic[j]];
    }
    EXPECT_EQ(wordTopic, f.wordTopicCount);
    EXPECT_EQ(docTopic, f.docTopicCount);
    EXPECT_EQ(topic, f.topicCount);
  }
  const std::uint32_t next = randomMT();
  EXPECT_EQ(next, drawsAfterSeeding(21, setUpDraws + 5L * s.call.ntokens, 1)[0]);
}

// Class vectors that are zero outside a class's blocks keep its documents
// there: the shared block is not empty, so a zero draw lands on topic 0,
// which is open to every class.
TEST(Sweep, DocumentsStayInTheirBlocks) {
  SamplerFixture f;
  SamplerState& s = smallThreeClassModel(f).setUp(0.1, 3);
  for (int iteration = 0; iteration < 20; ++iteration) s.steps.sweep(s);
  for (int j = 0; j < s.call.ntokens; ++j) {
    const int c = f.docClass[f.tokenDoc[j]];
    const int t = f.tokenTopic[j];
    const bool open = t < 2 || (c > 0 && t >= s.classTopicEnd[c - 1] && t < s.classTopicEnd[c]);
    EXPECT_TRUE(open) << "token " << j << " of class " << c << " on topic " << t;
  }
}

// A document with a single token and a class vector of zeros gives every
// topic weight 0: the token goes to topic 0.
TEST(Sweep, AllZeroWeightsGoToTopicZero) {
  SamplerFixture f;
  f.classTopics = {0, 3, 2};
  f.alpha = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  f.NW = 2;
  f.ND = 1;
  f.docClass = {2};
  f.tokenWord = {1};
  f.tokenDoc = {0};
  SamplerState& s = f.setUp(0.1, 8);
  EXPECT_GE(f.tokenTopic[0], 3);
  s.steps.sweep(s);
  EXPECT_EQ(f.tokenTopic[0], 0);
  for (double weight : f.topicWeight) EXPECT_EQ(weight, 0.0);
}

// Each weight is ((n_wt + beta) / (n_t + NW*beta)) * (n_dt + alpha_t) with
// the quotient first: for the last token visited the stored weights must
// match that form on the counts without the token.
TEST(Sweep, WeightsOfTheLastVisit) {
  SamplerFixture f;
  SamplerState& s = smallThreeClassModel(f).setUp(0.37, 4);
  s.loop.beta = 0.37;
  s.loop.NWbeta = 13 * 0.37;
  s.steps.sweep(s);
  const int i = f.tokenOrder[s.call.ntokens - 1];
  const int w = f.tokenWord[i], d = f.tokenDoc[i], t1 = f.tokenTopic[i];
  const double* alpha = f.alpha[f.docClass[d]].data();
  for (int t = 0; t < s.NT; ++t) {
    const int removed = t == t1 ? 1 : 0;
    const double expected =
        ((f.wordTopicCount[w * s.NT + t] - removed + 0.37) /
         (f.topicCount[t] - removed + 13 * 0.37)) *
        (f.docTopicCount[d * s.NT + t] - removed + alpha[t]);
    EXPECT_SAME_DOUBLE(f.topicWeight[t], expected) << t;
  }
}

}  // namespace
}  // namespace velmora
