#include "report/input_checks.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <string>

namespace velmora::report {
namespace {

// How far a topic's probabilities may sum from 1: a mean of samples, each
// summed in its own order.
constexpr double kSumTolerance = 1e-6;

[[noreturn]] void fail(const std::string& what) { throw ReportInputError(what); }

void checkSize(const char* field, std::size_t size, std::size_t expected, const char* what) {
  if (size != expected)
    fail(std::string(field) + ": " + std::to_string(size) + " entries, expected " +
         std::to_string(expected) + " (" + what + ")");
}

void checkClasses(const ReportInputs& in) {
  if (in.classTopics.empty()) fail("classTopics: no classes");
  checkSize("classNames", in.classNames.size(), in.classTopics.size(), "one per class");
  for (std::size_t c = 0; c < in.classTopics.size(); ++c)
    if (in.classTopics[c] < 0)
      fail("classTopics: class " + std::to_string(c) + " has " +
           std::to_string(in.classTopics[c]) + " topics");
  if (std::accumulate(in.classTopics.begin(), in.classTopics.end(), 0L) < 1)
    fail("classTopics: the model has no topics");
}

template <typename Count>
void checkCounts(const char* field, const std::vector<Count>& counts, const char* entry) {
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] < 0)
      fail(std::string(field) + ": " + entry + " " + std::to_string(i) + " has " +
           std::to_string(counts[i]));
}

void checkWordsAndDocuments(const ReportInputs& in) {
  const std::size_t NW = in.vocabulary.size(), ND = in.documentNames.size();
  if (NW == 0) fail("vocabulary: no words");
  if (ND == 0) fail("documentNames: no documents");
  checkSize("wordCount", in.wordCount.size(), NW, "one per word");
  checkCounts("wordCount", in.wordCount, "word");
  if (std::accumulate(in.wordCount.begin(), in.wordCount.end(), std::int64_t{0}) == 0)
    fail("wordCount: the corpus has no tokens");
  checkSize("documentClass", in.documentClass.size(), ND, "one per document");
  checkSize("documentLength", in.documentLength.size(), ND, "one per document");
  checkCounts("documentLength", in.documentLength, "document");
  const int NC = static_cast<int>(in.classTopics.size());
  for (std::size_t d = 0; d < ND; ++d)
    if (in.documentClass[d] < 0 || in.documentClass[d] >= NC)
      fail("documentClass: document " + std::to_string(d) + " has class " +
           std::to_string(in.documentClass[d]) + ", outside 0.." + std::to_string(NC - 1));
}

// A rows-by-NT column-major matrix of probabilities.
void checkProbabilities(const char* field, const std::vector<double>& matrix, std::size_t rows,
                        std::size_t NT, const char* row) {
  checkSize(field, matrix.size(), rows * NT, "one per entry");
  for (std::size_t i = 0; i < matrix.size(); ++i)
    if (!std::isfinite(matrix[i]) || matrix[i] < 0.0)
      fail(std::string(field) + ": the entry of " + row + " " + std::to_string(i % rows) +
           ", topic " + std::to_string(i / rows) + " is " + std::to_string(matrix[i]));
}

void checkTopicSum(const double* column, std::size_t NW, std::size_t t) {
  double sum = 0.0;
  for (std::size_t w = 0; w < NW; ++w) sum += column[w];
  if (std::abs(sum - 1.0) > kSumTolerance)
    fail("phiMean: topic " + std::to_string(t) + "'s probabilities sum to " +
         std::to_string(sum) + ", not 1");
}

void checkTopicSums(const std::vector<double>& phiMean, std::size_t NW, std::size_t NT) {
  for (std::size_t t = 0; t < NT; ++t) checkTopicSum(phiMean.data() + t * NW, NW, t);
}

void checkEntry(const char* field, double entry, const char* row, std::size_t r, std::size_t t) {
  if (!std::isfinite(entry) || entry < 0.0)
    fail(std::string(field) + ": the entry of " + row + " " + std::to_string(r) + ", topic " +
         std::to_string(t) + " is " + std::to_string(entry));
}

void checkTrace(const std::string& field, const Trace& trace) {
  checkSize(field.c_str(), trace.value.size(), trace.iteration.size(), "one per iteration");
  for (std::size_t i = 0; i < trace.value.size(); ++i)
    if (!std::isfinite(trace.value[i]))
      fail(field + ": the value after iteration " + std::to_string(trace.iteration[i]) +
           " is not finite");
}

void checkTracesAndScores(const ReportInputs& in, std::size_t NT) {
  checkTrace("loglik", in.loglik);
  checkTrace("beta", in.beta);
  if (!in.alphaSum.empty())
    checkSize("alphaSum", in.alphaSum.size(), in.classTopics.size(), "one per class, or none");
  for (std::size_t c = 0; c < in.alphaSum.size(); ++c)
    checkTrace("alphaSum of class " + std::to_string(c), in.alphaSum[c]);
  if (!in.coherenceUmass.empty())
    checkSize("coherenceUmass", in.coherenceUmass.size(), NT, "one per topic, or none");
  if (!in.coherenceNpmi.empty())
    checkSize("coherenceNpmi", in.coherenceNpmi.size(), NT, "one per topic, or none");
}

void checkRun(const std::string& runJson) {
  if (runJson.empty()) return;
  const nlohmann::json run = nlohmann::json::parse(runJson, nullptr, false);
  if (run.is_discarded() || !run.is_object()) fail("runJson: not a JSON object");
}

void checkLimits(const ReportLimits& limits) {
  const int values[] = {limits.barWords, limits.documents, limits.topicsPerDocument,
                        limits.tracePoints, limits.digits, limits.traceDigits};
  const char* names[] = {"barWords", "documents", "topicsPerDocument",
                         "tracePoints", "digits", "traceDigits"};
  for (std::size_t i = 0; i < std::size(values); ++i)
    if (values[i] < 1 || (i >= 4 && values[i] > 17))
      fail(std::string("limits: ") + names[i] + " is " + std::to_string(values[i]));
  if (limits.wordTopics < 0) fail("limits: wordTopics is " + std::to_string(limits.wordTopics));
  if (!(limits.wordTopicLeast >= 0.0 && limits.wordTopicLeast <= 1.0))
    fail("limits: wordTopicLeast is " + std::to_string(limits.wordTopicLeast) + ", not in [0, 1]");
}

}  // namespace

void checkReportInputs(const ReportInputs& inputs, const ReportLimits& limits) {
  checkLimits(limits);
  checkClasses(inputs);
  checkWordsAndDocuments(inputs);
  const auto NT = static_cast<std::size_t>(
      std::accumulate(inputs.classTopics.begin(), inputs.classTopics.end(), 0L));
  const std::size_t NW = inputs.vocabulary.size(), ND = inputs.documentNames.size();
  checkProbabilities("phiMean", inputs.phiMean, NW, NT, "word");
  checkTopicSums(inputs.phiMean, NW, NT);
  checkProbabilities("thetaMean", inputs.thetaMean, ND, NT, "document");
  checkTracesAndScores(inputs, NT);
  checkRun(inputs.runJson);
}

void checkReportInputsBesideMeans(const ReportInputs& inputs, const ReportLimits& limits) {
  checkLimits(limits);
  checkClasses(inputs);
  checkWordsAndDocuments(inputs);
  const auto NT = static_cast<std::size_t>(
      std::accumulate(inputs.classTopics.begin(), inputs.classTopics.end(), 0L));
  checkTracesAndScores(inputs, NT);
  checkRun(inputs.runJson);
}

void checkTopicColumn(const std::vector<double>& column, std::size_t NW, std::size_t t) {
  if (column.size() != NW)
    fail("phiMean: topic " + std::to_string(t) + " has " + std::to_string(column.size()) +
         " entries, expected " + std::to_string(NW) + " (one per word)");
  for (std::size_t w = 0; w < NW; ++w) checkEntry("phiMean", column[w], "word", w, t);
  checkTopicSum(column.data(), NW, t);
}

void checkDocumentRow(const std::vector<double>& row, std::size_t NT, std::size_t d) {
  if (row.size() != NT)
    fail("thetaMean: document " + std::to_string(d) + " has " + std::to_string(row.size()) +
         " entries, expected " + std::to_string(NT) + " (one per topic)");
  for (std::size_t t = 0; t < NT; ++t) checkEntry("thetaMean", row[t], "document", d, t);
}

}  // namespace velmora::report
