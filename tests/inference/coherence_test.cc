// Coherence against a direct computation: the documents' word sets
// searched pair by pair, on a fixture small enough to check by hand; a word
// no document holds, a pair that never meets and a pair in every document.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "inference/coherence.h"

namespace velmora::inference {
namespace {

// Topic 0's top words are 0, 1, 2 (0 and 1 tie in the mean of the two
// samples: the lower id first); topic 1's are 5, 3, 4, and no document
// holds word 5.
FittedModel fixtureModel() {
  FittedModel model;
  model.NW = 6;
  model.NT = 2;
  model.classTopics = {1, 1};
  model.classAlpha = {{0.5, 0.0}, {0.5, 0.5}};
  model.beta = 0.1;
  const double topic0[2][6] = {{0.30, 0.25, 0.2, 0.1, 0.1, 0.05}, {0.25, 0.30, 0.2, 0.1, 0.1, 0.05}};
  const double topic1[6] = {0.05, 0.05, 0.1, 0.25, 0.2, 0.35};
  for (const auto& first : topic0) {
    std::vector<double> phi(12);
    for (int w = 0; w < 6; ++w) {
      phi[w * 2] = first[w];
      phi[w * 2 + 1] = topic1[w];
    }
    model.wordTopicSamples.push_back(phi);
  }
  return model;
}

const std::vector<NewDocument> kDocuments = {
    {{0, 1, 2}, 0}, {{0, 1, 1}, 1}, {{0, 3}, 1}, {{4, kUnknownWord}, 0}, {{}, 0}, {{0, 1, 2, 3}, 1}};

int documentsWith(const std::vector<NewDocument>& documents, std::vector<int> words) {
  int count = 0;
  for (const NewDocument& document : documents) {
    const std::set<int> present(document.words.begin(), document.words.end());
    bool all = true;
    for (int w : words) all = all && present.count(w) > 0;
    count += all;
  }
  return count;
}

struct Direct {
  double umass = 0.0, npmi = 0.0;
  int pairs = 0, leftOut = 0;
};

Direct directScores(const std::vector<NewDocument>& documents, const std::vector<int>& top) {
  const double ND = static_cast<double>(documents.size());
  Direct direct;
  for (std::size_t m = 1; m < top.size(); ++m)
    for (std::size_t l = 0; l < m; ++l) {
      const int better = documentsWith(documents, {top[l]});
      const int worse = documentsWith(documents, {top[m]});
      const int both = documentsWith(documents, {top[l], top[m]});
      if (better == 0 || worse == 0) {
        ++direct.leftOut;
        continue;
      }
      direct.umass += std::log((both + 1.0) / better);
      const double joint = both / ND;
      direct.npmi += both == 0 ? -1.0
                     : both == ND ? 1.0
                                  : std::log(joint / (better / ND * (worse / ND))) / -std::log(joint);
      ++direct.pairs;
    }
  direct.umass /= direct.pairs;
  direct.npmi /= direct.pairs;
  return direct;
}

TEST(Coherence, ScoresAreTheDirectComputation) {
  const TopicCoherence result = coherence(fixtureModel(), kDocuments, CoherenceOptions{3});
  ASSERT_EQ(result.topWords, (std::vector<std::vector<int>>{{0, 1, 2}, {5, 3, 4}}));
  for (int t = 0; t < 2; ++t) {
    const Direct direct = directScores(kDocuments, result.topWords[t]);
    EXPECT_NEAR(result.umass[t], direct.umass, 1e-12) << "topic " << t;
    EXPECT_NEAR(result.npmi[t], direct.npmi, 1e-12) << "topic " << t;
    EXPECT_EQ(result.pairsLeftOut[t], direct.leftOut) << "topic " << t;
  }
  // By hand: D(0) = 4, D(1) = 3, D(2) = 2, D(0,1) = 3, D(0,2) = D(1,2) = 2
  // of 6 documents; topic 1 keeps only the pair (3, 4), which never meets.
  EXPECT_NEAR(result.umass[0], std::log(0.75) / 3, 1e-12);
  EXPECT_NEAR(result.npmi[0],
              (std::log(1.5) / std::log(2.0) + std::log(1.5) / std::log(3.0) +
               std::log(2.0) / std::log(3.0)) / 3,
              1e-12);
  EXPECT_NEAR(result.umass[1], std::log(0.5), 1e-12);
  EXPECT_EQ(result.npmi[1], -1.0);
  EXPECT_EQ(result.pairsLeftOut[1], 2);
  EXPECT_EQ(result.blockUmass, result.umass);
  EXPECT_EQ(result.blockNpmi, result.npmi);
}

TEST(Coherence, APairInEveryDocumentHasNpmiOneAndATopicWithoutPairsHasNone) {
  const std::vector<NewDocument> documents = {{{0, 1}, 0}, {{1, 0, 2}, 0}};
  const TopicCoherence result = coherence(fixtureModel(), documents, CoherenceOptions{2});
  EXPECT_EQ(result.npmi[0], 1.0);
  EXPECT_NEAR(result.umass[0], std::log(3.0 / 2.0), 1e-12);
  // Topic 1's pair (5, 3): neither word is in a document.
  EXPECT_TRUE(std::isnan(result.umass[1]));
  EXPECT_TRUE(std::isnan(result.blockNpmi[1]));
  EXPECT_EQ(result.pairsLeftOut[1], 1);
}

// Frequent words' documents are counted as bit sets, the others' as
// lists: pairs of each form (two frequent words, one of each, two rare
// ones, and words of every document) give the direct computation's counts
// and scores.
TEST(Coherence, FrequentAndRareWordsGiveTheDirectComputation) {
  constexpr int kWords = 12;
  // Word 0 in every document, then ever rarer: the first half in more
  // than one document in 32, the second half in fewer.
  const double share[kWords] = {1.0, 0.9, 0.5, 0.2, 0.1, 0.05, 0.03, 0.02, 0.01, 0.005, 0.002, 0.0};
  std::vector<NewDocument> documents(2000);
  unsigned state = 12345;
  for (NewDocument& document : documents)
    for (int w = 0; w < kWords; ++w) {
      state = state * 1103515245u + 12345u;
      if ((state >> 8) % 100000 < share[w] * 100000) document.words.push_back(w);
    }
  FittedModel model;
  model.NW = kWords;
  model.NT = 2;
  model.classTopics = {2};
  model.classAlpha = {{0.5, 0.5}};
  model.beta = 0.1;
  // Topic 0 ranks the words by number, topic 1 the other way round.
  std::vector<double> phi(2 * kWords);
  for (int w = 0; w < kWords; ++w) {
    phi[static_cast<std::size_t>(w) * 2] = (kWords - w) / 78.0;
    phi[static_cast<std::size_t>(w) * 2 + 1] = (w + 1) / 78.0;
  }
  model.wordTopicSamples.push_back(phi);
  const TopicCoherence result = coherence(model, documents, CoherenceOptions{kWords});
  for (int t = 0; t < 2; ++t) {
    const Direct direct = directScores(documents, result.topWords[static_cast<std::size_t>(t)]);
    EXPECT_NEAR(result.umass[static_cast<std::size_t>(t)], direct.umass, 1e-12) << "topic " << t;
    EXPECT_NEAR(result.npmi[static_cast<std::size_t>(t)], direct.npmi, 1e-12) << "topic " << t;
    EXPECT_EQ(result.pairsLeftOut[static_cast<std::size_t>(t)], direct.leftOut) << "topic " << t;
  }
  EXPECT_EQ(result.pairsLeftOut[0], kWords - 1);
}

// The fit's path: top words ranked a topic at a time from its column-major
// samples, as from a model of their mean (the samples summed in order,
// then divided by their number). Three samples whose mean ties words 1
// and 4, and 0 and 3, in topic 0 (the lower id first) and words 0 and 2 in
// topic 2, though no one sample does.
TEST(Coherence, TopWordsOfTheFitsColumnsAreThoseOfTheirMean) {
  const int NW = 5, NT = 3;
  const std::vector<std::vector<double>> rows = {  // sample s: word w, topic t at w*NT + t
      {0.125, 0.25, 0.5, 0.5, 0.375, 0.125, 0.25, 0.125, 0.125, 0.125, 0.125, 0.25, 0.25,
       0.125, 0.125},
      {0.25, 0.125, 0.125, 0.125, 0.125, 0.25, 0.125, 0.5, 0.375, 0.25, 0.125, 0.125, 0.5,
       0.125, 0.125},
      {0.125, 0.125, 0.25, 0.375, 0.125, 0.125, 0.25, 0.125, 0.375, 0.125, 0.5, 0.125, 0.25,
       0.125, 0.125}};
  FittedModel mean;
  mean.NW = NW;
  mean.NT = NT;
  mean.wordTopicSamples.assign(1, std::vector<double>(NW * NT, 0.0));
  std::vector<std::vector<double>> columns;
  for (const std::vector<double>& sample : rows) {
    std::vector<double> column(NW * NT);
    for (int w = 0; w < NW; ++w)
      for (int t = 0; t < NT; ++t) {
        column[t * NW + w] = sample[w * NT + t];
        mean.wordTopicSamples[0][w * NT + t] += sample[w * NT + t];
      }
    columns.push_back(column);
  }
  for (double& entry : mean.wordTopicSamples[0]) entry /= 3.0;
  for (int M : {1, 3, NW}) {
    SCOPED_TRACE(M);
    EXPECT_EQ(topWordsOfMeanColumns(columns, NW, NT, M), topWordsOf(mean, M));
  }
  EXPECT_EQ(topWordsOfMeanColumns(columns, NW, NT, 5)[0], (std::vector<int>{1, 4, 2, 0, 3}));


}

}  // namespace
}  // namespace velmora::inference
