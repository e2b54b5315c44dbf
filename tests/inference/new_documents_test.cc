// Documents from the MATLAB call's token form, and the predicted classes
// filled in where a document had none; a model from a fit, in either of
// the fit's sample layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "inference/model_from_fit.h"
#include "inference/new_documents.h"
#include "planted_corpus.h"

namespace velmora::inference {
namespace {

TEST(NewDocuments, TokensAreGroupedByDocumentInTheirOrder) {
  const std::vector<NewDocument> documents =
      documentsFromTokens({3, 1, kUnknownWord, 2, 0}, {2, 0, 2, 0, 2}, {1, kUnknownClass, 0});
  ASSERT_EQ(documents.size(), 3u);
  EXPECT_EQ(documents[0].words, (std::vector<int>{1, 2}));
  EXPECT_EQ(documents[0].label, 1);
  EXPECT_TRUE(documents[1].words.empty());
  EXPECT_EQ(documents[1].label, kUnknownClass);
  EXPECT_EQ(documents[2].words, (std::vector<int>{3, kUnknownWord, 0}));
  const std::vector<NewDocument> labelled = withPredictedClasses(documents, {2, 2, 2});
  EXPECT_EQ(labelled[0].label, 1);
  EXPECT_EQ(labelled[1].label, 2);
  EXPECT_EQ(labelled[2].label, 0);
}

TEST(NewDocuments, AFitsModelIsTheSameInEitherSampleLayout) {
  PlantedShape shape;
  shape.documentsPerClass = 10;
  const PlantedCorpus planted = makePlantedCorpus(shape);
  std::vector<int> every(planted.documents.size());
  for (std::size_t d = 0; d < every.size(); ++d) every[d] = static_cast<int>(d);
  Corpus corpus;
  FitConfig config;
  fitInputs(planted, every, 2, 2, corpus, config);
  config.N = 10;
  config.NS = 2;
  config.LAG = 2;
  StandaloneHost host(nullptr);
  const FittedModel rows = modelFromFit(corpus, config, fit(corpus, config, host.host()));
  config.options.sampleLayout = SampleLayout::kColumnMajor;
  const FittedModel columns = modelFromFit(corpus, config, fit(corpus, config, host.host()));
  EXPECT_EQ(findModelError(rows), "");
  EXPECT_EQ(columns.wordTopicSamples, rows.wordTopicSamples);
  EXPECT_EQ(rows.classDocuments, (std::vector<long long>{0, 10, 10, 10}));
  EXPECT_EQ(rows.NT, 8);
}

// A class without tokens ends a fit with an alpha that is no number; the
// model gives it 1, so that the inference takes the model, and keeps every
// other entry and the fit's beta as they are.
TEST(NewDocuments, AFitsAlphaThatIsNoNumberIsOneInItsModel) {
  FitResults results;
  results.NT = 2;
  results.beta = 0.125;
  results.classAlpha = {{0.5, 0.0}, {0.5, std::nan("")}};
  // NW = 3, column-major: topic 0's column, then topic 1's.
  results.wordTopicSamples = {{0.5, 0.25, 0.25, 0.125, 0.375, 0.5}};
  const FittedModel model =
      modelFromFit(results, 3, {1, 1}, {0, 0, 0}, SampleLayout::kColumnMajor);
  EXPECT_EQ(model.classAlpha, (std::vector<std::vector<double>>{{0.5, 0.0}, {0.5, 1.0}}));
  EXPECT_EQ(model.beta, 0.125);
  EXPECT_EQ(model.classDocuments, (std::vector<long long>{3, 0}));
  EXPECT_EQ(model.wordTopicSamples,
            (std::vector<std::vector<double>>{{0.5, 0.125, 0.25, 0.375, 0.25, 0.5}}));
  EXPECT_EQ(findModelError(model), "");
}

}  // namespace
}  // namespace velmora::inference
