// Bad input: a model, documents or options that the inference cannot take
// give an InferenceError that says what is wrong and where, before any
// work; a column-major PHI is taken through its converter and refused
// without it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "inference/inference.h"

namespace velmora::inference {
namespace {

// Four words, a shared topic and two topics of class 1.
FittedModel goodModel() {
  FittedModel model;
  model.NW = 4;
  model.NT = 3;
  model.classTopics = {1, 2};
  model.classAlpha = {{0.5, 0.0, 0.0}, {0.5, 0.5, 0.5}};
  model.beta = 0.1;
  model.wordTopicSamples = {{0.1, 0.4, 0.25, 0.2, 0.3, 0.25, 0.3, 0.2, 0.25, 0.4, 0.1, 0.25},
                            {0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25}};
  model.vocabulary = {"a", "b", "c", "d"};
  model.classLabels = {"-", "x"};
  model.classDocuments = {3, 7};
  return model;
}

struct ModelCase {
  const char* error;  // a part of the message
  std::function<void(FittedModel&)> spoil;
};

TEST(ModelChecks, EachFaultOfTheModelIsNamed) {
  const ModelCase cases[] = {
      {"NW = 0: the model needs at least one word", [](FittedModel& m) { m.NW = 0; }},
      {"classTopics is empty", [](FittedModel& m) { m.classTopics.clear(); }},
      {"classTopics[1] = -1 is negative", [](FittedModel& m) { m.classTopics[1] = -1; }},
      {"classTopics sums to 3 topics but NT = 4", [](FittedModel& m) { m.NT = 4; }},
      {"classAlpha has 1 vectors but classTopics has 2 classes",
       [](FittedModel& m) { m.classAlpha.pop_back(); }},
      {"classAlpha[1] has 2 entries but NT = 3", [](FittedModel& m) { m.classAlpha[1].pop_back(); }},
      {"vocabulary has 3 words but NW = 4", [](FittedModel& m) { m.vocabulary.pop_back(); }},
      {"classLabels has 1 labels but there are 2 classes",
       [](FittedModel& m) { m.classLabels.pop_back(); }},
      {"classDocuments[1] = -2 is negative", [](FittedModel& m) { m.classDocuments[1] = -2; }},
      {"beta = 0 must be a positive, finite number", [](FittedModel& m) { m.beta = 0.0; }},
      {"classAlpha[1][2] = -0.5 must be a non-negative, finite number",
       [](FittedModel& m) { m.classAlpha[1][2] = -0.5; }},
      {"classAlpha[0][0] = nan", [](FittedModel& m) { m.classAlpha[0][0] = NAN; }},
      {"the model holds no sample of PHI", [](FittedModel& m) { m.wordTopicSamples.clear(); }},
      {"wordTopicSamples[1] has 11 entries but NW*NT = 4*3 = 12",
       [](FittedModel& m) { m.wordTopicSamples[1].pop_back(); }},
      {"wordTopicSamples[0]: word 2, topic 1 is 0; every entry must be a positive",
       [](FittedModel& m) { m.wordTopicSamples[0][7] = 0.0; }},
      {"wordTopicSamples[1]: word 0, topic 2 is inf",
       [](FittedModel& m) { m.wordTopicSamples[1][2] = INFINITY; }},
      {"wordTopicSamples[0]: topic 0 sums to 1.1 over the words, not 1",
       [](FittedModel& m) { m.wordTopicSamples[0][0] = 0.2; }},
  };
  for (const ModelCase& c : cases) {
    FittedModel model = goodModel();
    c.spoil(model);
    const std::string error = findModelError(model);
    EXPECT_NE(error.find(c.error), std::string::npos) << "expected \"" << c.error << "\", got \""
                                                      << error << "\"";
    try {
      infer(model, {{{0, 1}, 1}}, {});
      ADD_FAILURE() << "infer took a model with \"" << c.error << "\"";
    } catch (const InferenceError& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
  EXPECT_EQ(findModelError(goodModel()), "");
}

// A MATLAB matrix (topic t, word w at t*NW + w) read as row-major fails
// the column sums; through rowMajorFromColumnMajor it is the same model.
TEST(ModelChecks, ColumnMajorSamplesNeedTheirConverter) {
  const FittedModel model = goodModel();
  std::vector<double> columnMajor(12);
  for (int w = 0; w < 4; ++w)
    for (int t = 0; t < 3; ++t) columnMajor[t * 4 + w] = model.wordTopicSamples[0][w * 3 + t];
  FittedModel unconverted = model;
  unconverted.wordTopicSamples[0] = columnMajor;
  EXPECT_NE(findModelError(unconverted).find("is the sample column-major?"), std::string::npos);
  EXPECT_EQ(rowMajorFromColumnMajor(columnMajor.data(), 4, 3), model.wordTopicSamples[0]);
}

struct CallCase {
  const char* error;
  std::function<void(const FittedModel&)> call;
};

ClassPredictionOptions estimatorOptions(const HeldOutOptions& estimator) {
  ClassPredictionOptions options;
  options.estimator = estimator;
  return options;
}

ClassPredictionOptions fastOptions(const FoldInPredictionSettings& settings) {
  ClassPredictionOptions options;
  options.predictor = ClassPredictor::kFoldIn;
  options.foldIn = settings;
  return options;
}

TEST(ModelChecks, EachFaultOfTheDocumentsAndOptionsIsNamed) {
  FittedModel closedClass = goodModel();
  closedClass.classAlpha[0][0] = 0.0;
  FittedModel uncounted = goodModel();
  uncounted.classDocuments.clear();
  const CallCase cases[] = {
      {"document 1, word 2: 7 is outside 0..3",
       [](const FittedModel& m) { infer(m, {{{0}, 1}, {{1, 2, 7}, 1}}, {}); }},
      {"document 0, word 0: -2 is outside 0..3",
       [](const FittedModel& m) { heldOutLoglik(m, {{{-2}, 1}}, {}); }},
      {"document 0: class 2 is outside 0..1", [](const FittedModel& m) { infer(m, {{{0}, 2}}, {}); }},
      {"document 1 has no class",
       [](const FittedModel& m) { heldOutLoglik(m, {{{0}, 0}, {{0}, kUnknownClass}}, {}); }},
      {"document 0: class 0 has no open topic with a positive alpha",
       [&](const FittedModel&) { infer(closedClass, {{{0}, 0}}, {}); }},
      {"burnIn = -1 is negative",
       [](const FittedModel& m) { infer(m, {}, InferOptions{-1, 20, 1, 1}); }},
      {"samples = 0 must be 1 or more",
       [](const FittedModel& m) { infer(m, {}, InferOptions{20, 0, 1, 1}); }},
      {"threads = -1 must be 1 or more, or 0 for every processor",
       [](const FittedModel& m) { infer(m, {}, InferOptions{20, 20, 1, -1}); }},
      {"threads = -2 must be 1 or more, or 0 for every processor",
       [](const FittedModel& m) { heldOutLoglik(m, {}, HeldOutOptions{20, 10, 1, -2}); }},
      {"particles = 0 must be 1 or more",
       [](const FittedModel& m) { heldOutLoglik(m, {}, HeldOutOptions{0, 20, 1, 1}); }},
      {"rejuvenatedPositions = -1 is negative",
       [](const FittedModel& m) { predictClass(m, {}, estimatorOptions({10, -1, 1, 1})); }},
      {"the fast predictor's burnIn = -1 is negative",
       [](const FittedModel& m) { predictClass(m, {}, fastOptions({-1, 10})); }},
      {"the fast predictor's samples = 0 must be 1 or more",
       [](const FittedModel& m) { predictClass(m, {}, fastOptions({10, 0})); }},
      {"the log-likelihood of the documents needs the left-to-right class prediction",
       [](const FittedModel& m) {
         AnalysisOptions options;
         options.prediction = fastOptions({});
         analyseDocuments(m, {}, options);
       }},
      {"no training documents per class (classDocuments)",
       [&](const FittedModel&) { predictClass(uncounted, {}, {}); }},
      {"topWords = 5 must lie in 2..NW = 4",
       [](const FittedModel& m) { coherence(m, {}, CoherenceOptions{5}); }},
      {"topWords = 1 must lie in 2..NW = 4",
       [](const FittedModel& m) { coherence(m, {}, CoherenceOptions{1}); }},
      {"the held-out fraction 1.5 is outside [0, 1]",
       [](const FittedModel&) { splitHeldOut({0, 1}, 1.5, 1); }},
      {"the held-out fraction nan is outside [0, 1]",
       [](const FittedModel&) { splitHeldOut({0, 1}, NAN, 1); }},
      {"docClass[1] = -1 is negative", [](const FittedModel&) { splitHeldOut({0, -1}, 0.5, 1); }},
      {"tokenDoc[1] = 2 is outside 0..1",
       [](const FittedModel&) { documentsFromTokens({0, 1}, {0, 2}, {1, 1}); }},
      {"tokenWord has 2 entries but tokenDoc has 1",
       [](const FittedModel&) { documentsFromTokens({0, 1}, {0}, {1}); }},
  };
  const FittedModel model = goodModel();
  for (const CallCase& c : cases) {
    try {
      c.call(model);
      ADD_FAILURE() << "no error; expected \"" << c.error << "\"";
    } catch (const InferenceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
          << "expected \"" << c.error << "\", got \"" << e.what() << "\"";
    }
  }
}

// A class without positive alpha takes no documents but is no fault of the
// model: the other classes are inferred, and prediction leaves it out.
TEST(ModelChecks, AClassThatTakesNoDocumentsIsLeftOutOfPrediction) {
  FittedModel model = goodModel();
  model.classAlpha[0][0] = 0.0;
  ClassPredictionOptions options;
  options.prior = ClassPrior::kUniform;
  const ClassPrediction prediction = predictClass(model, {{{0, 1, 3}, kUnknownClass}}, options);
  EXPECT_EQ(prediction.prior, (std::vector<double>{0.0, 1.0}));
  EXPECT_TRUE(std::isnan(prediction.classLoglik[0]));
  EXPECT_EQ(prediction.posterior[1], 1.0);
  EXPECT_EQ(prediction.predicted[0], 1);
}

}  // namespace
}  // namespace velmora::inference
