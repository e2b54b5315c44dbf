#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "sampler/api/domain.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

TEST(TopicBlocks, ClassTopicEndAndFirstTopicMapping) {
  SamplerFixture f;
  f.classTopics = {2, 3, 4};
  f.alpha.assign(3, std::vector<double>(9, 0.5));
  f.NW = 1;
  f.ND = 1;
  f.docClass = {0};
  SamplerState& s = f.setUp(0.1);
  EXPECT_EQ(s.NT, 9);
  EXPECT_EQ(std::vector<int>(s.classTopicEnd, s.classTopicEnd + 3),
            (std::vector<int>{2, 5, 9}));

  // A class-2 document has K = 6 open topics: 0, 1, then 5..8.
  struct Case { int c, x, topic; };
  const Case cases[] = {{2, 0, 0}, {2, 1, 1}, {2, 3, 6}, {2, 5, 8},
                        {1, 2, 2}, {1, 4, 4}, {0, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(domain::openTopicsOf(s.classTopicEnd, c.c).at(c.x), c.topic)
        << "class " << c.c << ", offset " << c.x;
}

TEST(TopicBlocks, DrawOffsetsSpanZeroToKMinusOne) {
  for (int K : {1, 2, 6, 1000, 100000, 2147483647}) {
    EXPECT_EQ(drawOffset(K, 0u), 0) << K;
    EXPECT_EQ(drawOffset(K, 4294967295u), K - 1) << K;
  }
  // The divisor is 2^32 + 1, not 2^32: half the range of r maps just below
  // the middle offset for K = 2.
  EXPECT_EQ(drawOffset(2, 2147483648u), 0);
  EXPECT_EQ(drawOffset(2, 2147483649u), 1);
}

TEST(TopicBlocks, EmptyBlocksSendTokensToTheOtherBlock) {
  // Class 1 has no topic of its own: its tokens start in the shared block.
  // The shared block is empty in the second layout: class-2 tokens start
  // in block 2, and offset 0 is its first topic.
  SamplerFixture f;
  f.classTopics = {2, 0, 3};
  f.alpha.assign(3, std::vector<double>(5, 0.5));
  fillSmallCorpus(f, 30, 6, 11);
  f.setUp(0.1);
  for (std::size_t j = 0; j < f.tokenWord.size(); ++j) {
    const int c = f.docClass[f.tokenDoc[j]];
    if (c < 2) {
      EXPECT_LT(f.tokenTopic[j], 2) << j;
    }
  }

  SamplerFixture g;
  g.classTopics = {0, 2, 3};
  g.alpha.assign(3, std::vector<double>(5, 0.5));
  fillSmallCorpus(g, 30, 6, 11);
  g.docClass.assign(30, 2);
  SamplerState& s = g.setUp(0.1);
  for (int topic : g.tokenTopic) {
    EXPECT_GE(topic, 2);
    EXPECT_LT(topic, 5);
  }
  EXPECT_EQ(domain::openTopicsOf(s.classTopicEnd, 2).at(0), 2);
}

TEST(SetUp, CountsHoldEveryTokenOnceAndTheOrderIsAPermutation) {
  SamplerFixture f;
  f.classTopics = {2, 3, 4};
  f.alpha.assign(3, std::vector<double>(9, 0.5));
  fillSmallCorpus(f, 40, 9, 23);
  SamplerState& s = f.setUp(0.1, 77);
  const int NT = s.NT;
  EXPECT_EQ(std::accumulate(f.topicCount.begin(), f.topicCount.end(), 0),
            s.call.ntokens);
  std::vector<int> docLength(f.ND, 0), wordFrequency(f.NW, 0);
  for (int j = 0; j < s.call.ntokens; ++j) {
    ++docLength[f.tokenDoc[j]];
    ++wordFrequency[f.tokenWord[j]];
    // Every first topic is open to the token's class.
    const int c = f.docClass[f.tokenDoc[j]];
    const int t = f.tokenTopic[j];
    const bool shared = t < s.classTopicEnd[0];
    const bool own = c > 0 && t >= s.classTopicEnd[c - 1] && t < s.classTopicEnd[c];
    EXPECT_TRUE(shared || own) << "token " << j;
  }
  for (int d = 0; d < f.ND; ++d)
    EXPECT_EQ(std::accumulate(&f.docTopicCount[d * NT], &f.docTopicCount[d * NT] + NT, 0),
              docLength[d]);
  for (int w = 0; w < f.NW; ++w)
    EXPECT_EQ(std::accumulate(&f.wordTopicCount[w * NT], &f.wordTopicCount[w * NT] + NT, 0),
              wordFrequency[w]);

  std::vector<int> order = f.tokenOrder;
  std::sort(order.begin(), order.end());
  std::vector<int> identity(s.call.ntokens);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(order, identity);
  EXPECT_NE(f.tokenOrder, identity);
}

// The set-up's draws: one per token for the first topics, in token order,
// then ntokens - 1 for the shuffle.
TEST(SetUp, DrawsTwiceTheTokensLessOne) {
  for (int nDocs : {1, 5}) {
    SamplerFixture f;
    f.classTopics = {3};
    f.alpha.assign(1, std::vector<double>(3, 0.5));
    fillSmallCorpus(f, nDocs, 1, 4);
    f.setUp(0.1, 5);
    const std::uint32_t next = randomMT();
    const int ntokens = static_cast<int>(f.tokenWord.size());
    EXPECT_EQ(next, drawsAfterSeeding(5, 2 * ntokens - 1, 1)[0]) << ntokens;
    if (ntokens == 1) {
      EXPECT_EQ(f.tokenOrder[0], 0);
    }
  }

  // The first topic of token j comes from draw j.
  // Blocks: shared 0..1, class 1 at 2..4, class 2 at 5..6.
  SamplerFixture f;
  f.classTopics = {2, 3, 2};
  f.alpha.assign(3, std::vector<double>(7, 0.5));
  fillSmallCorpus(f, 6, 5, 9);
  f.setUp(0.1, 9);
  const auto draws = drawsAfterSeeding(9, 0, static_cast<int>(f.tokenWord.size()));
  const int blockStart[3] = {0, 2, 5};
  for (std::size_t j = 0; j < draws.size(); ++j) {
    const int c = f.docClass[f.tokenDoc[j]];
    const int K = c == 0 ? 2 : 2 + f.classTopics[c];
    const int x = drawOffset(K, draws[j]);
    EXPECT_EQ(f.tokenTopic[j], x < 2 ? x : blockStart[c] + (x - 2)) << j;
  }
}

TEST(SetUp, JointAlphaTakesEachBlockFromItsOwnClass) {
  SamplerFixture f;
  f.classTopics = {2, 1, 2};
  f.alpha = {{0.1, 0.2, 9.0, 9.0, 9.0},
             {7.0, 7.0, 0.3, 7.0, 7.0},
             {8.0, 8.0, 8.0, 0.4, 0.5}};
  fillSmallCorpus(f, 3, 2, 4);
  SamplerState& s = f.setUp(0.1);
  EXPECT_EQ(std::vector<double>(s.joint.jointAlpha, s.joint.jointAlpha + 5),
            (std::vector<double>{0.1, 0.2, 0.3, 0.4, 0.5}));
}

TEST(SetUp, ClearsTheSamples) {
  SamplerFixture f;
  f.classTopics = {2};
  f.alpha.assign(1, std::vector<double>(2, 0.5));
  f.NS = 2;
  fillSmallCorpus(f, 3, 2, 4);
  f.setUp(0.1);
  for (const auto& sample : f.wordSampleStore)
    for (double v : sample) EXPECT_EQ(v, 0.0);
  for (const auto& sample : f.docSampleStore)
    for (double v : sample) EXPECT_EQ(v, 0.0);
}

}  // namespace
}  // namespace velmora
