#include "cli/use/fit_evaluation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "cli/input_error.h"
#include "cli/use/held_out_file.h"
#include "inference/model_from_fit.h"
#include "cli/write/topic_samples.h"

namespace velmora::cli {
namespace {

using json = nlohmann::ordered_json;

json number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

json numbers(const std::vector<double>& values) {
  json list = json::array();
  for (double value : values) list.push_back(number(value));
  return list;
}

std::vector<inference::NewDocument> trainingDocuments(const LabelledCorpus& corpus) {
  std::vector<inference::NewDocument> documents(corpus.documents.size());
  for (std::size_t i = 0; i < corpus.tokenWord.size(); ++i)
    documents[static_cast<std::size_t>(corpus.tokenDoc[i])].words.push_back(corpus.tokenWord[i]);
  return documents;
}

// The fit's --threads, or where it chooses, the inference's own choice
// (the estimates do not depend on it).
int estimatorThreads(int threads) { return threads > 0 ? threads : inference::kEveryProcessor; }

json blockScores(const FitEvaluation& evaluation, const ModelSetup& setup) {
  json blocks = json::array();
  for (std::size_t c = 0; c < setup.classNames.size(); ++c)
    blocks.push_back({{"class", c},
                      {"label", setup.classNames[c]},
                      {"umass", number(evaluation.coherence.blockUmass[c])},
                      {"npmi", number(evaluation.coherence.blockNpmi[c])}});
  return blocks;
}

// The fitted model for inference. Where the fit holds its mean as sums,
// PHI's one sample is read from them a topic at a time into the model's
// row-major NW*NT, the only whole copy of it; THETA is not read.
inference::FittedModel modelForInference(const FitResults& results, const TopicSamples& phi,
                                         const ModelSetup& setup) {
  const int NW = static_cast<int>(phi.rows());
  inference::FittedModel model =
      inference::modelFromFit(results, NW, setup.classTopics, setup.docClass, kFitSampleLayout);
  if (!results.sparseMean) return model;
  const std::size_t words = phi.rows(), NT = phi.topics();
  std::vector<double> rowMajor(words * NT), column(words);
  TopicSamples::Columns columns = phi.columnsOf(0);
  for (std::size_t t = 0; t < NT; ++t) {
    columns.next(1, column.data());
    for (std::size_t w = 0; w < words; ++w) rowMajor[w * NT + t] = column[w];
  }
  model.wordTopicSamples.assign(1, std::move(rowMajor));
  return model;
}

}  // namespace

double majorityShare(const std::vector<inference::NewDocument>& documents, std::size_t NC) {
  std::vector<long long> count(NC, 0);
  for (const inference::NewDocument& document : documents)
    ++count[static_cast<std::size_t>(document.label)];
  return static_cast<double>(*std::max_element(count.begin(), count.end())) /
         static_cast<double>(documents.size());
}

std::uint64_t estimatorSeedOf(int seed) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
}

std::string noDocumentHeldOutWarning(const std::string& option, double fraction) {
  std::ostringstream text;
  text << option << fraction
       << " holds out no document (each class's share of its documents rounds down to none): "
          "every document is fitted, and none is scored";
  return text.str();
}

HeldOutDocuments holdOutDocuments(LabelledCorpus& corpus, ModelSetup& setup, double fraction,
                                  int seed) {
  HeldOutDocuments heldOut;
  heldOut.fraction = fraction;
  if (fraction <= 0.0) return heldOut;
  const inference::HeldOutSplit split =
      inference::splitHeldOut(setup.docClass, fraction, estimatorSeedOf(seed));
  if (split.training.empty())
    throw CliError("--held-out " + std::to_string(fraction) + " leaves no document to fit");
  // The new number of each document: its place on its side of the split.
  std::vector<int> newIndex(corpus.documents.size(), -1);
  std::vector<bool> isHeldOut(corpus.documents.size(), false);
  for (std::size_t k = 0; k < split.training.size(); ++k)
    newIndex[static_cast<std::size_t>(split.training[k])] = static_cast<int>(k);
  for (std::size_t k = 0; k < split.heldOut.size(); ++k) {
    const auto d = static_cast<std::size_t>(split.heldOut[k]);
    newIndex[d] = static_cast<int>(k);
    isHeldOut[d] = true;
    inference::NewDocument document;
    document.label = setup.docClass[d];
    heldOut.documents.push_back(document);
    heldOut.names.push_back(corpus.documents[d].name);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < corpus.tokenWord.size(); ++i) {
    const auto d = static_cast<std::size_t>(corpus.tokenDoc[i]);
    if (isHeldOut[d]) {
      heldOut.documents[static_cast<std::size_t>(newIndex[d])].words.push_back(corpus.tokenWord[i]);
      continue;
    }
    corpus.tokenWord[kept] = corpus.tokenWord[i];
    corpus.tokenDoc[kept++] = newIndex[d];
  }
  corpus.tokenWord.resize(kept);
  corpus.tokenDoc.resize(kept);
  std::vector<Document> documents;
  std::vector<int> docClass;
  for (int d : split.training) {
    documents.push_back(corpus.documents[static_cast<std::size_t>(d)]);
    docClass.push_back(setup.docClass[static_cast<std::size_t>(d)]);
  }
  corpus.documents = std::move(documents);
  setup.docClass = std::move(docClass);
  return heldOut;
}

FitEvaluation evaluateFit(const FitResults& results, const FitOptions& options,
                          const LabelledCorpus& corpus, const ModelSetup& setup,
                          const HeldOutDocuments& heldOut) {
  FitEvaluation evaluation;
  const int NW = static_cast<int>(corpus.vocabulary.size());
  const TopicSamples phi = TopicSamples::wordsOf(results, static_cast<std::size_t>(NW));
  if (phi.count() == 0) return evaluation;
  if (!heldOut.documents.empty()) {
    // Over every sample kept, as velmora evaluate takes model.mat.
    inference::AnalysisOptions analysis;
    analysis.prediction.estimator.seed = estimatorSeedOf(options.seed);
    analysis.prediction.estimator.threads = estimatorThreads(options.threads);
    analysis.withTopics = false;
    const auto start = std::chrono::steady_clock::now();
    evaluation.heldOut = inference::analyseDocuments(
        modelForInference(results, phi, setup), heldOut.documents, analysis);
    evaluation.heldOutSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    evaluation.majorityAccuracy = majorityShare(heldOut.documents, setup.classNames.size());
    evaluation.hasHeldOut = true;
  }
  if (NW >= 2) {
    // The top words straight from the fit's samples, a topic at a time:
    // no copy of PHI.
    const int M = std::min(options.coherenceWords, NW);
    TopicSamples::MeanColumns columns = phi.meanColumns();
    evaluation.coherence = inference::coherenceOfTopWords(
        NW, setup.classTopics,
        inference::topWordsOfColumns(NW, results.NT, M,
                                     [&](std::vector<double>& column) { columns.next(column); }),
        trainingDocuments(corpus));
    evaluation.hasCoherence = true;
  }
  return evaluation;
}

std::vector<std::string> coherenceColumns(const FitEvaluation& evaluation) {
  if (!evaluation.hasCoherence) return {};
  return {"umass", "npmi"};
}

std::string coherenceNote(const FitEvaluation& evaluation, int t) {
  if (!evaluation.hasCoherence) return "";
  char text[80];
  std::snprintf(text, sizeof text, "%.6f\t%.6f",
                evaluation.coherence.umass[static_cast<std::size_t>(t)],
                evaluation.coherence.npmi[static_cast<std::size_t>(t)]);
  return text;
}

namespace {

// The held-out documents of each given class (a row, in the classes'
// order) by the class predicted (a column).
json confusionTable(const inference::ClassPrediction& prediction, const ModelSetup& setup) {
  json rows = json::array();
  for (int i = 0; i < prediction.NC; ++i) {
    json row = json::array();
    for (int j = 0; j < prediction.NC; ++j)
      row.push_back(prediction.confusion[static_cast<std::size_t>(i) * prediction.NC + j]);
    rows.push_back(row);
  }
  return {{"classes", setup.classNames}, {"rows", "given class"}, {"columns", "predicted class"},
          {"documents", rows}};
}

}  // namespace

void addEvaluationToSummary(json& summary, const FitEvaluation& evaluation,
                            const HeldOutDocuments& heldOut, const ModelSetup& setup) {
  if (evaluation.hasCoherence) {
    const inference::TopicCoherence& coherence = evaluation.coherence;
    summary["coherence"] = {
        {"topWords", coherence.topWords.empty() ? 0 : coherence.topWords[0].size()},
        {"corpus", "training"},
        {"umass", numbers(coherence.umass)},
        {"npmi", numbers(coherence.npmi)},
        {"pairsLeftOut", coherence.pairsLeftOut},
        {"blocks", blockScores(evaluation, setup)}};
  }
  if (evaluation.hasHeldOut) {
    const inference::DocumentAnalysis& result = evaluation.heldOut;
    summary["heldOut"] = {{"fraction", heldOut.fraction},
                          {"documents", heldOut.documents.size()},
                          {"tokens", result.totalTokens},
                          {"loglik", number(result.totalLoglik)},
                          {"loglikPerToken", number(result.perTokenLoglik())},
                          {"perplexity", number(result.perplexity())},
                          {"classAccuracy", number(result.prediction.accuracy)},
                          {"majorityAccuracy", number(evaluation.majorityAccuracy)},
                          {"seconds", evaluation.heldOutSeconds},
                          {"file", kHeldOutFileName},
                          {"confusion", confusionTable(result.prediction, setup)}};
  }
}

std::string heldOutNote(const FitEvaluation& evaluation, const HeldOutDocuments& heldOut) {
  if (!evaluation.hasHeldOut) return "";
  char text[300];
  std::snprintf(text, sizeof text,
                "held out %zu documents (%lld tokens): log-likelihood per token %.6f, "
                "perplexity %.4f; their classes predicted with accuracy %.3f (the most "
                "frequent class: %.3f)",
                heldOut.documents.size(), evaluation.heldOut.totalTokens,
                evaluation.heldOut.perTokenLoglik(), evaluation.heldOut.perplexity(),
                evaluation.heldOut.prediction.accuracy, evaluation.majorityAccuracy);
  return text;
}

}  // namespace velmora::cli
