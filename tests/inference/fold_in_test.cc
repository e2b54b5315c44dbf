// Fold-in: the inferred proportions of planted documents are close to the
// shares their tokens were drawn with; every document's proportions are a
// distribution over its class's open topics; and the same model,
// documents and seed give the same bits, on any number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inference/fold_in.h"
#include "planted_corpus.h"

namespace velmora::inference {
namespace {

// The mean over documents and open topics of |inferred - share|, the
// shares of document d + offset of the same class.
double meanError(const PlantedCorpus& corpus, const InferResult& result, int offset) {
  const int NT = corpus.truth.NT;
  const int ND = static_cast<int>(corpus.documents.size());
  double sum = 0.0;
  int entries = 0;
  for (int d = 0; d < ND; ++d) {
    const std::vector<double>& share = corpus.planted[(d + offset) % ND];
    const OpenTopicRange open = openTopicsOf(corpus.truth, corpus.documents[d].label);
    for (int k = 0; k < open.count(); ++k) {
      sum += std::fabs(result.docTopic[d * NT + open.topic(k)] - share[open.topic(k)]);
      ++entries;
    }
  }
  return sum / entries;
}

TEST(FoldIn, InferredProportionsAreThePlantedShares) {
  PlantedShape shape;
  shape.documentsPerClass = 10;
  shape.tokensPerDocument = 400;
  const PlantedCorpus corpus = makePlantedCorpus(shape);
  const InferResult result = infer(corpus.truth, corpus.documents, {});
  const double error = meanError(corpus, result, 0);
  // Against the shares of another document of the same class, as a floor
  // for a fold-in that learnt nothing from the words.
  const double unrelated = meanError(corpus, result, shape.classes);
  EXPECT_LT(error, 0.02);
  EXPECT_GT(unrelated, 0.1);
  RecordProperty("meanError", std::to_string(error));
  RecordProperty("unrelatedError", std::to_string(unrelated));
}

TEST(FoldIn, ProportionsAreADistributionOverTheOpenTopics) {
  const PlantedCorpus corpus = makePlantedCorpus(PlantedShape{});
  std::vector<NewDocument> documents(corpus.documents.begin(), corpus.documents.begin() + 6);
  documents[1].words.push_back(kUnknownWord);
  documents[2].words.assign(3, kUnknownWord);  // no known word: the prior mean
  const InferResult result = infer(corpus.truth, documents, {});
  const int NT = corpus.truth.NT;
  for (std::size_t d = 0; d < documents.size(); ++d) {
    const OpenTopicRange open = openTopicsOf(corpus.truth, documents[d].label);
    double sum = 0.0;
    for (int t = 0; t < NT; ++t) {
      const bool isOpen = t < open.sharedEnd || (t >= open.blockBegin && t < open.blockEnd);
      if (!isOpen) {
        EXPECT_EQ(result.docTopic[d * NT + t], 0.0) << "document " << d << ", topic " << t;
      }
      sum += result.docTopic[d * NT + t];
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << "document " << d;
  }
  const OpenTopicRange open = openTopicsOf(corpus.truth, documents[2].label);
  for (int k = 0; k < open.count(); ++k)
    EXPECT_NEAR(result.docTopic[2 * NT + open.topic(k)], 1.0 / open.count(), 1e-12);
  EXPECT_EQ(result.knownTokens[1], 60);
  EXPECT_EQ(result.unknownTokens[1], 1);
  EXPECT_EQ(result.knownTokens[2], 0);
  EXPECT_EQ(result.unknownTotal, 4);
}

// A document's results depend on the seed, the document and its place
// alone: not on the other documents after it, nor on the threads.
TEST(FoldIn, TheSameSeedGivesTheSameBitsOnAnyNumberOfThreads) {
  const PlantedCorpus corpus = makePlantedCorpus(PlantedShape{});
  InferOptions options;
  options.seed = 42;
  options.threads = 1;
  const InferResult once = infer(corpus.truth, corpus.documents, options);
  EXPECT_EQ(infer(corpus.truth, corpus.documents, options).docTopic, once.docTopic);
  for (int threads : {4, 8, kEveryProcessor}) {
    options.threads = threads;
    EXPECT_EQ(infer(corpus.truth, corpus.documents, options).docTopic, once.docTopic)
        << threads << " threads";
  }
  const std::vector<NewDocument> first(corpus.documents.begin(), corpus.documents.begin() + 10);
  const std::vector<double> firstTopics = infer(corpus.truth, first, options).docTopic;
  EXPECT_TRUE(std::equal(firstTopics.begin(), firstTopics.end(), once.docTopic.begin()));
  options.seed = 43;
  EXPECT_NE(infer(corpus.truth, corpus.documents, options).docTopic, once.docTopic);
}

}  // namespace
}  // namespace velmora::inference
