// What a caller controls of a call under way. Stopping: once the caller's
// StopRequest is raised, every call of the inference throws CallStopped
// instead of giving a result, on one thread or several; a request that is
// never raised changes no bit, on any number of threads. Counting: a
// DocumentCount ends at the documents times the call's passes over them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "inference/inference.h"
#include "planted_corpus.h"

namespace velmora::inference {
namespace {

// The caller's controls, either of which may be null.
struct Controls {
  const StopRequest* stop = nullptr;
  DocumentCount* done = nullptr;
};

// What each call gives, as doubles to compare bit for bit.
using Call = std::function<std::vector<double>(const PlantedCorpus&, Controls, int)>;

std::vector<double> inferCall(const PlantedCorpus& corpus, Controls controls, int threads) {
  InferOptions options;
  options.threads = threads;
  options.stop = controls.stop;
  options.documentsDone = controls.done;
  return infer(corpus.truth, corpus.documents, options).docTopic;
}

std::vector<double> heldOutCall(const PlantedCorpus& corpus, Controls controls, int threads) {
  HeldOutOptions options;
  options.threads = threads;
  options.stop = controls.stop;
  options.documentsDone = controls.done;
  return heldOutLoglik(corpus.truth, corpus.documents, options).docLoglik;
}

std::vector<double> predictCall(const PlantedCorpus& corpus, Controls controls, int threads) {
  ClassPredictionOptions options;
  options.prior = ClassPrior::kUniform;
  options.estimator.threads = threads;
  options.estimator.stop = controls.stop;
  options.estimator.documentsDone = controls.done;
  return predictClass(corpus.truth, corpus.documents, options).posterior;
}

std::vector<double> fastPredictCall(const PlantedCorpus& corpus, Controls controls, int threads) {
  ClassPredictionOptions options;
  options.prior = ClassPrior::kUniform;
  options.predictor = ClassPredictor::kFoldIn;
  options.estimator.threads = threads;
  options.estimator.stop = controls.stop;
  options.estimator.documentsDone = controls.done;
  return predictClass(corpus.truth, corpus.documents, options).posterior;
}

// Without labels, so that the fold-in follows the prediction.
std::vector<double> analyseCall(const PlantedCorpus& corpus, Controls controls, int threads) {
  std::vector<NewDocument> unlabelled = corpus.documents;
  for (NewDocument& document : unlabelled) document.label = kUnknownClass;
  AnalysisOptions options;
  options.prediction.prior = ClassPrior::kUniform;
  options.prediction.estimator.threads = options.foldIn.threads = threads;
  options.prediction.estimator.stop = options.foldIn.stop = controls.stop;
  options.prediction.estimator.documentsDone = options.foldIn.documentsDone = controls.done;
  const DocumentAnalysis analysis = analyseDocuments(corpus.truth, unlabelled, options);
  std::vector<double> values = analysis.docLoglik;
  values.insert(values.end(), analysis.topics.docTopic.begin(), analysis.topics.docTopic.end());
  return values;
}

struct NamedCall {
  std::string name;
  Call call;
  int passes;  // over the documents
};

std::vector<NamedCall> calls() {
  return {{"infer", inferCall, 1}, {"heldOutLoglik", heldOutCall, 1},
          {"predictClass", predictCall, 1}, {"predictClass, fast", fastPredictCall, 1},
          {"analyseDocuments", analyseCall, 2}};
}

PlantedCorpus smallCorpus() {
  PlantedShape shape;
  shape.documentsPerClass = 12;
  shape.tokensPerDocument = 30;
  return makePlantedCorpus(shape);
}

TEST(StopRequest, ARaisedRequestStopsEveryCall) {
  const PlantedCorpus corpus = smallCorpus();
  StopRequest stop;
  stop.raise();
  for (const NamedCall& named : calls())
    for (int threads : {1, 3})
      EXPECT_THROW(named.call(corpus, {&stop, nullptr}, threads), CallStopped)
          << named.name << " on " << threads << " threads";
}

TEST(StopRequest, ARequestNeverRaisedChangesNoBit) {
  const PlantedCorpus corpus = smallCorpus();
  StopRequest stop;
  for (const NamedCall& named : calls()) {
    const std::vector<double> alone = named.call(corpus, {}, 1);
    ASSERT_FALSE(alone.empty()) << named.name;
    for (int threads : {1, 3, 8, kEveryProcessor}) {
      DocumentCount done;
      const std::vector<double> watched = named.call(corpus, {&stop, &done}, threads);
      ASSERT_EQ(watched.size(), alone.size()) << named.name;
      for (std::size_t i = 0; i < alone.size(); ++i)
        ASSERT_EQ(std::memcmp(&watched[i], &alone[i], sizeof(double)), 0)
            << named.name << " on " << threads << " threads, entry " << i;
    }
  }
}

TEST(DocumentCount, EveryDocumentOfEveryPassIsCounted) {
  const PlantedCorpus corpus = smallCorpus();
  const auto ND = static_cast<long long>(corpus.documents.size());
  for (const NamedCall& named : calls())
    for (int threads : {1, 3}) {
      DocumentCount done;
      named.call(corpus, {nullptr, &done}, threads);
      EXPECT_EQ(done.done(), named.passes * ND) << named.name << " on " << threads << " threads";
    }
}

}  // namespace
}  // namespace velmora::inference
