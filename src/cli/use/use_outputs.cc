#include "cli/use/use_outputs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/fit_options.h"
#include "cli/write/csv_field.h"
#include "cli/write/text_file.h"

namespace velmora::cli {
namespace {

using json = nlohmann::ordered_json;

// JSON has no NaN: the string "NaN", as summary.json of a fit writes it.
json number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

std::string classOf(const inference::FittedModel& model, int c) {
  return model.classLabels[static_cast<std::size_t>(c)];
}

json confusionTable(const inference::ClassPrediction& prediction) {
  json rows = json::array();
  for (int i = 0; i < prediction.NC; ++i) {
    json row = json::array();
    for (int j = 0; j < prediction.NC; ++j)
      row.push_back(prediction.confusion[static_cast<std::size_t>(i) * prediction.NC + j]);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

double majorityAccuracy(const NewCorpus& corpus, int NC) {
  std::vector<long long> count(static_cast<std::size_t>(NC), 0);
  long long labelled = 0;
  for (const inference::NewDocument& document : corpus.documents) {
    if (document.label == inference::kUnknownClass) continue;
    ++count[static_cast<std::size_t>(document.label)];
    ++labelled;
  }
  if (labelled == 0) return NAN;
  return static_cast<double>(*std::max_element(count.begin(), count.end())) / labelled;
}

void writeInferDocTopics(const std::string& path, const inference::FittedModel& model,
                         const NewCorpus& corpus, const UseResults& results) {
  const int NT = model.NT;
  TextFileStream file(path);
  std::string row = "document,class";
  for (int t = 0; t < NT; ++t) row += ",topic" + std::to_string(t + 1);
  file.write(row + "\n");
  for (std::size_t d = 0; d < corpus.names.size(); ++d) {
    row = csvField(corpus.names[d]) + "," + csvField(classOf(model, results.docClass[d]));
    for (int t = 0; t < NT; ++t)
      row += "," + csvFixed6(results.topics.docTopic[d * NT + t]);
    file.write(row + "\n");
  }
  file.close();
}

void writeDocLoglik(const std::string& path, const inference::FittedModel& model,
                    const NewCorpus& corpus, const UseResults& results) {
  TextFileStream file(path);
  file.write("document,class,tokens,unknown_tokens,loglik,loglik_per_token\n");
  for (std::size_t d = 0; d < corpus.names.size(); ++d) {
    const int tokens = results.prediction.knownTokens[d];
    const double perToken = tokens == 0 ? NAN : results.docLoglik[d] / tokens;
    file.write(csvField(corpus.names[d]) + "," + csvField(classOf(model, results.docClass[d])) +
               "," + std::to_string(tokens) + "," +
               std::to_string(results.prediction.unknownTokens[d]) + "," +
               csvFixed6(results.docLoglik[d]) + "," + csvFixed6(perToken) +
               "\n");
  }
  file.close();
}

void writePredictedClasses(const std::string& path, const inference::FittedModel& model,
                           const NewCorpus& corpus, const UseResults& results) {
  const inference::ClassPrediction& prediction = results.prediction;
  TextFileStream file(path);
  std::string row = "document,label,predicted";
  for (int c = 0; c < prediction.NC; ++c) row += "," + csvField("p(" + classOf(model, c) + ")");
  file.write(row + "\n");
  for (std::size_t d = 0; d < corpus.names.size(); ++d) {
    row = csvField(corpus.names[d]) + "," + csvField(corpus.labels[d]) + "," +
          csvField(classOf(model, prediction.predicted[d]));
    for (int c = 0; c < prediction.NC; ++c)
      row += "," + csvSignificant6(prediction.posterior[d * prediction.NC + c]);
    file.write(row + "\n");
  }
  file.close();
}

namespace {

// How the text was split, and from where: the model's record or the
// options.
json tokenizerEntry(const UseTokenizer& tokenizer) {
  json entry = {{"source", tokenizer.source},
                {"keepDigits", tokenizer.record.keepDigits},
                {"lowercase", tokenizer.record.lowercase},
                {"stopwords", tokenizer.record.stopwords.size()}};
  if (!tokenizer.record.tokenRegex.empty()) entry["tokenRegex"] = tokenizer.record.tokenRegex;
  return entry;
}

}  // namespace

void writeInferSummary(const std::string& path, const UseOptions& options,
                       const inference::FittedModel& model, const NewCorpus& corpus,
                       const UseResults& results) {
  const inference::ClassPrediction& prediction = results.prediction;
  json summary = {
      {"velmora", VELMORA_VERSION},
      {"model", {{"directory", options.modelDir}, {"words", model.NW}, {"topics", model.NT},
                 {"classes", model.classLabels}, {"samples", model.NS()}}},
      {"corpus", {{"files", corpus.files}, {"format", formatName(options.format)},
                  {"documents", corpus.names.size()}, {"tokens", corpus.knownTokens},
                  {"unknownTokens", corpus.unknownTokens},
                  {"predictedDocuments", corpus.unknownLabels}}},
      {"options", {{"burnin", options.burnin}, {"samples", options.samples},
                   {"particles", options.particles}, {"resampleWindow", options.resampleWindow},
                   {"prior", options.uniformPrior ? "uniform" : "training"},
                   {"seed", options.seed}}},
      {"heldOut", {{"loglik", number(results.totalLoglik)},
                   {"loglikPerToken", number(results.perTokenLoglik())},
                   {"perplexity", number(results.perplexity())}}},
      {"prior", prediction.prior}};
  if (corpus.tokenizer) summary["corpus"]["tokenizer"] = tokenizerEntry(*corpus.tokenizer);
  if (prediction.labelled > 0)
    summary["classification"] = {{"labelled", prediction.labelled},
                                 {"correct", prediction.correct},
                                 {"accuracy", number(prediction.accuracy)},
                                 {"majorityAccuracy", number(majorityAccuracy(corpus, prediction.NC))},
                                 {"confusion", confusionTable(prediction)}};
  writeTextFile(path, summary.dump(2) + "\n");
}

}  // namespace velmora::cli
