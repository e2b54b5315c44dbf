#include "cli/report/model_report_inputs.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "cli/input_error.h"
#include "cli/write/sample_means.h"

namespace velmora::cli {
namespace {

using report::ReportInputs;
using report::Trace;

// A trace over the burn-in, iterations from 0.
Trace burninTrace(const std::vector<double>& values) {
  Trace trace;
  trace.value = values;
  for (std::size_t i = 0; i < values.size(); ++i) trace.iteration.push_back(static_cast<int>(i));
  return trace;
}

// A proportion that is no number (0/0, as doc-topics.csv's NA, where a
// document has none) is shown as none.
std::vector<double> finiteOrZero(std::vector<double> values) {
  for (double& value : values)
    if (!std::isfinite(value)) value = 0.0;
  return values;
}

std::vector<double> meanOf(const std::vector<std::vector<double>>& samples) {
  return samples.empty() ? std::vector<double>() : meanOfSamples(samples, 0, samples[0].size());
}

std::vector<std::string> documentNames(const LabelledCorpus& corpus) {
  std::vector<std::string> names;
  for (const Document& document : corpus.documents) names.push_back(document.name);
  return names;
}

// One coherence measure of every topic as the fit's summary lists it
// under "coherence" (a number, or a string such as "NaN" for a score that
// is none), or none where the list is not there or not of NT entries.
std::vector<double> coherenceOf(const nlohmann::json& summary, const char* measure,
                                std::size_t NT) {
  const auto coherence = summary.find("coherence");
  if (coherence == summary.end() || !coherence->is_object()) return {};
  const auto list = coherence->find(measure);
  if (list == coherence->end() || !list->is_array() || list->size() != NT) return {};
  std::vector<double> scores;
  for (const nlohmann::json& score : *list)
    scores.push_back(score.is_number() ? score.get<double>() : std::nan(""));
  return scores;
}

}  // namespace

ReportInputs fitReportInputs(const FitResults& results, const LabelledCorpus& corpus,
                             const ModelSetup& setup) {
  ReportInputs inputs;
  inputs.classNames = setup.classNames;
  inputs.classTopics = setup.classTopics;
  inputs.vocabulary = corpus.vocabulary;
  inputs.wordCount.assign(corpus.vocabulary.size(), 0);
  for (int w : corpus.tokenWord) ++inputs.wordCount[static_cast<std::size_t>(w)];
  inputs.documentNames = documentNames(corpus);
  inputs.documentClass = setup.docClass;
  inputs.documentLength.assign(corpus.documents.size(), 0);
  for (int d : corpus.tokenDoc) ++inputs.documentLength[static_cast<std::size_t>(d)];
  inputs.loglik = burninTrace(results.loglikTrace);
  inputs.beta = burninTrace(results.betaTrace);
  const std::size_t NC = setup.classNames.size();
  const std::size_t N = results.alphaTotalTrace.size() / NC;
  if (N > 0)
    for (std::size_t c = 0; c < NC; ++c) {
      std::vector<double> totals;
      for (std::size_t i = 0; i < N; ++i) totals.push_back(results.alphaTotalTrace[i * NC + c]);
      inputs.alphaSum.push_back(burninTrace(totals));
    }
  return inputs;
}

ReportInputs storedReportInputs(const modelfile::StoredModel& model) {
  ReportInputs inputs;
  inputs.classNames = model.classNames;
  inputs.classTopics = *model.classTopics;
  inputs.vocabulary = model.vocabulary;
  inputs.wordCount.assign(model.wordFrequency->begin(), model.wordFrequency->end());
  inputs.documentNames = model.documentNames;
  inputs.documentClass = *model.documentClass;
  inputs.documentLength.assign(model.documentLength->begin(), model.documentLength->end());
  inputs.phiMean = meanOf(model.phi);
  inputs.thetaMean = finiteOrZero(meanOf(model.theta));
  inputs.loglik = burninTrace(model.loglik);
  inputs.beta = burninTrace(*model.betaTrace);
  if (!model.loglik.empty())
    for (const std::vector<double>& totals : *model.alphaTrace)
      inputs.alphaSum.push_back(burninTrace(totals));
  return inputs;
}

void addRunRecord(ReportInputs& inputs, const std::string& summaryText, const std::string& path) {
  const nlohmann::json summary = nlohmann::json::parse(summaryText, nullptr, false);
  if (summary.is_discarded() || !summary.is_object())
    throw CliError(path + ": not a JSON object (is it the summary.json of a velmora fit?)");
  inputs.runJson = summaryText;
  std::size_t NT = 0;
  for (int topics : inputs.classTopics) NT += static_cast<std::size_t>(topics);
  inputs.coherenceUmass = coherenceOf(summary, "umass", NT);
  inputs.coherenceNpmi = coherenceOf(summary, "npmi", NT);
}

}  // namespace velmora::cli
