// The whole path on planted corpora: a fifth of each class's documents
// held out (splitHeldOut), a fit on the rest (velmora::fit, the minka alpha
// step), and the held-out documents given to the fitted model. Their
// classes are predicted (distinct blocks: accuracy at least 0.95), and
// their perplexity is lowest at the planted number of topics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "inference/inference.h"
#include "inference/model_from_fit.h"
#include "planted_corpus.h"

namespace velmora::inference {
namespace {

struct FittedPlant {
  PlantedCorpus corpus;
  HeldOutSplit split;
  std::vector<NewDocument> heldOut;
};

// 300 documents of 40 tokens over 1,200 words: little enough data a topic
// that extra topics cost held-out likelihood.
FittedPlant plantAndSplit() {
  PlantedShape shape;
  shape.wordsPerTopic = 150;
  shape.tokensPerDocument = 40;
  FittedPlant plant;
  plant.corpus = makePlantedCorpus(shape);
  std::vector<int> docClass;
  for (const NewDocument& document : plant.corpus.documents) docClass.push_back(document.label);
  plant.split = splitHeldOut(docClass, 0.2, 3);
  plant.heldOut = subset(plant.corpus.documents, plant.split.heldOut);
  return plant;
}

FittedModel fitOnTraining(const FittedPlant& plant, int sharedTopics, int topicsPerClass) {
  Corpus corpus;
  FitConfig config;
  fitInputs(plant.corpus, plant.split.training, sharedTopics, topicsPerClass, corpus, config);
  StandaloneHost host(nullptr);
  const FitResults results = fit(corpus, config, host.host());
  return modelFromFit(corpus, config, results);
}

TEST(PlantedFit, ClassesOfHeldOutDocumentsArePredicted) {
  const FittedPlant plant = plantAndSplit();
  ASSERT_EQ(plant.heldOut.size(), 60u);
  const FittedModel model = fitOnTraining(plant, 2, 2);
  for (ClassPredictor predictor : {ClassPredictor::kLeftToRight, ClassPredictor::kFoldIn})
  for (ClassPrior prior : {ClassPrior::kTrainingFrequencies, ClassPrior::kUniform}) {
    ClassPredictionOptions options;
    options.prior = prior;
    options.predictor = predictor;
    const ClassPrediction prediction = predictClass(model, plant.heldOut, options);
    EXPECT_GE(prediction.accuracy, 0.95);
    EXPECT_EQ(prediction.labelled, 60);
    long long diagonal = 0, total = 0;
    for (int i = 0; i < prediction.NC; ++i)
      for (int j = 0; j < prediction.NC; ++j) {
        total += prediction.confusion[i * prediction.NC + j];
        if (i == j) diagonal += prediction.confusion[i * prediction.NC + j];
      }
    EXPECT_EQ(total, 60);
    EXPECT_EQ(diagonal, prediction.correct);
    // Class 0 had no training documents: it is no candidate.
    EXPECT_EQ(prediction.prior[0], 0.0);
    RecordProperty(std::string(predictor == ClassPredictor::kFoldIn ? "fast" : "leftToRight") +
                       (prior == ClassPrior::kUniform ? "UniformAccuracy" : "TrainingAccuracy"),
                   std::to_string(prediction.accuracy));
  }
}

// Short documents whose class block holds little of their weight: the
// fast predictor's accuracy stays near the estimator's.
TEST(PlantedFit, TheFastPredictorIsNearlyAsAccurateOnHardDocuments) {
  PlantedShape shape;
  shape.wordsPerTopic = 150;
  shape.tokensPerDocument = 12;
  shape.blockEmphasis = 0.3;
  shape.documentsPerClass = 200;
  FittedPlant plant;
  plant.corpus = makePlantedCorpus(shape);
  std::vector<int> docClass;
  for (const NewDocument& document : plant.corpus.documents) docClass.push_back(document.label);
  plant.split = splitHeldOut(docClass, 0.2, 3);
  plant.heldOut = subset(plant.corpus.documents, plant.split.heldOut);
  const FittedModel model = fitOnTraining(plant, 2, 2);
  ClassPredictionOptions options;
  const double leftToRight = predictClass(model, plant.heldOut, options).accuracy;
  options.predictor = ClassPredictor::kFoldIn;
  const double fast = predictClass(model, plant.heldOut, options).accuracy;
  RecordProperty("leftToRightAccuracy", std::to_string(leftToRight));
  RecordProperty("fastAccuracy", std::to_string(fast));
  std::printf("left-to-right %.4f fast %.4f\n", leftToRight, fast);
  EXPECT_LT(leftToRight, 0.95);  // hard enough to tell them apart
  EXPECT_GE(fast, leftToRight - 0.05);
}

// The estimate of a document under its own class is the same bits in both
// calls: both take the document's own stream.
TEST(PlantedFit, HeldOutLoglikIsTheLikelihoodOfTheDocumentsOwnClass) {
  const FittedPlant plant = plantAndSplit();
  const FittedModel model = fitOnTraining(plant, 2, 2);
  const HeldOutResult heldOut = heldOutLoglik(model, plant.heldOut, {});
  const ClassPrediction prediction = predictClass(model, plant.heldOut, {});
  for (std::size_t d = 0; d < plant.heldOut.size(); ++d)
    EXPECT_EQ(heldOut.docLoglik[d],
              prediction.classLoglik[d * prediction.NC + plant.heldOut[d].label]);
  EXPECT_EQ(heldOut.totalTokens, 60 * 40);
  EXPECT_DOUBLE_EQ(heldOut.perplexity(), std::exp(-heldOut.totalLoglik / heldOut.totalTokens));
}

TEST(PlantedFit, HeldOutPerplexityIsLowestAtThePlantedNumberOfTopics) {
  const FittedPlant plant = plantAndSplit();
  struct Candidate {
    int sharedTopics, topicsPerClass;
  };
  // Planted: 2 shared and 2 a class, NT = 8; the others NT = 5, 14, 4, 16.
  // (Two extra shared topics, NT = 10, cost less than the noise here: the
  // held-out likelihood levels off above the planted number.)
  const Candidate candidates[] = {{2, 2}, {2, 1}, {2, 4}, {1, 1}, {4, 4}};
  std::vector<double> perplexity;
  for (const Candidate& c : candidates) {
    const FittedModel model = fitOnTraining(plant, c.sharedTopics, c.topicsPerClass);
    perplexity.push_back(heldOutLoglik(model, plant.heldOut, {}).perplexity());
    RecordProperty("perplexity " + std::to_string(c.sharedTopics) + "+" +
                       std::to_string(c.topicsPerClass),
                   std::to_string(perplexity.back()));
  }
  for (std::size_t k = 1; k < perplexity.size(); ++k)
    EXPECT_LT(perplexity[0], perplexity[k]) << "candidate " << k;
}

}  // namespace
}  // namespace velmora::inference
