// Document completion: the odd positions of each document's known words
// are scored under the fold-in of its even positions and the mean of the
// model's samples; a model that knows the documents' topics completes them
// far better than one that knows nothing, whose perplexity is the
// vocabulary's size.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inference/completion.h"
#include "inference/inference_error.h"
#include "planted_corpus.h"

namespace velmora::inference {
namespace {

// The planted model with a second sample, each topic's column half its
// planted distribution and half the uniform one.
FittedModel twoSampleModel(const FittedModel& truth) {
  FittedModel model = truth;
  std::vector<double> blurred = truth.wordTopicSamples[0];
  for (double& p : blurred) p = 0.5 * p + 0.5 / truth.NW;
  model.wordTopicSamples.push_back(blurred);
  return model;
}

std::vector<NewDocument> someDocuments(const PlantedCorpus& corpus) {
  std::vector<NewDocument> documents(corpus.documents.begin(), corpus.documents.begin() + 8);
  documents[1].words.insert(documents[1].words.begin() + 1, kUnknownWord);
  documents[3].words.insert(documents[3].words.begin(), {kUnknownWord, kUnknownWord});
  documents[5].words.resize(1);  // folded in, nothing scored
  return documents;
}

// The score written out: known words split by position, the even ones
// folded in, the odd ones scored in order under the samples' mean.
TEST(Completion, ScoresTheOddKnownPositionsUnderTheFoldInOfTheEvenOnes) {
  const PlantedCorpus corpus = makePlantedCorpus(PlantedShape{});
  const FittedModel model = twoSampleModel(corpus.truth);
  const std::vector<NewDocument> documents = someDocuments(corpus);
  InferOptions options;
  options.seed = 3;

  std::vector<NewDocument> evens;
  std::vector<std::vector<int>> odds;
  for (const NewDocument& document : documents) {
    std::vector<int> known;
    knownWordsOf(document, known);
    NewDocument even{{}, document.label};
    odds.emplace_back();
    for (std::size_t i = 0; i < known.size(); ++i)
      (i % 2 == 0 ? even.words : odds.back()).push_back(known[i]);
    evens.push_back(even);
  }
  const InferResult folded = infer(model, evens, options);
  const int NT = model.NT;
  double loglik = 0.0;
  long long scored = 0;
  for (std::size_t d = 0; d < documents.size(); ++d)
    for (int w : odds[d]) {
      double p = 0.0;
      for (int t = 0; t < NT; ++t) {
        const double phi = (model.wordTopicSamples[0][w * NT + t] +
                            model.wordTopicSamples[1][w * NT + t]) / 2.0;
        p += folded.docTopic[d * NT + t] * phi;
      }
      loglik += std::log(p);
      ++scored;
    }

  const CompletionScore score = scoreCompletion(model, documents, options);
  EXPECT_EQ(score.loglik, loglik);
  EXPECT_EQ(score.scoredTokens, scored);
  long long known = 0;
  for (const NewDocument& document : documents)
    for (int w : document.words) known += w != kUnknownWord ? 1 : 0;
  EXPECT_EQ(score.foldedTokens + score.scoredTokens, known);
  EXPECT_EQ(score.perplexity(), std::exp(-loglik / static_cast<double>(scored)));
}

TEST(Completion, TheTopicsThatMadeTheDocumentsCompleteThemAndUniformTopicsDoNot) {
  const PlantedCorpus corpus = makePlantedCorpus(PlantedShape{});
  FittedModel uniform = corpus.truth;
  for (double& p : uniform.wordTopicSamples[0]) p = 1.0 / uniform.NW;
  const double planted = scoreCompletion(corpus.truth, corpus.documents, {}).perplexity();
  const double nothing = scoreCompletion(uniform, corpus.documents, {}).perplexity();
  EXPECT_NEAR(nothing, uniform.NW, 1e-9 * uniform.NW);
  // Each class's documents use 2 shared and 2 own topics of 15 words each.
  EXPECT_LT(planted, 0.5 * uniform.NW);
  RecordProperty("plantedPerplexity", std::to_string(planted));
}

TEST(Completion, DocumentsOfOneWordScoreNothingAndADocumentNeedsAClass) {
  const PlantedCorpus corpus = makePlantedCorpus(PlantedShape{});
  std::vector<NewDocument> documents(corpus.documents.begin(), corpus.documents.begin() + 3);
  for (NewDocument& document : documents) document.words.resize(1);
  const CompletionScore score = scoreCompletion(corpus.truth, documents, {});
  EXPECT_EQ(score.scoredTokens, 0);
  EXPECT_EQ(score.foldedTokens, 3);
  EXPECT_TRUE(std::isnan(score.perTokenLoglik()));
  documents[2].label = kUnknownClass;
  EXPECT_THROW(scoreCompletion(corpus.truth, documents, {}), InferenceError);
}

}  // namespace
}  // namespace velmora::inference
