#include "inference/fitted_model.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "inference/inference_error.h"

namespace velmora::inference {
namespace {

std::string findSizeError(const FittedModel& model) {
  if (model.NW < 1) return describe("NW = ", model.NW, ": the model needs at least one word");
  if (model.classTopics.empty()) return "classTopics is empty: the model needs at least one class";
  std::int64_t NT = 0;
  for (std::size_t c = 0; c < model.classTopics.size(); ++c) {
    if (model.classTopics[c] < 0)
      return describe("classTopics[", c, "] = ", model.classTopics[c], " is negative");
    NT += model.classTopics[c];
  }
  if (NT != model.NT)
    return describe("classTopics sums to ", NT, " topics but NT = ", model.NT);
  if (model.NT < 1) return "NT = 0: the model has no topic";
  if (static_cast<std::int64_t>(model.NW) * model.NT > INT_MAX)
    return describe("NW*NT = ", model.NW, "*", model.NT, " exceeds 2^31-1");
  if (model.classAlpha.size() != model.classTopics.size())
    return describe("classAlpha has ", model.classAlpha.size(), " vectors but classTopics has ",
                    model.classTopics.size(), " classes");
  for (std::size_t c = 0; c < model.classAlpha.size(); ++c)
    if (model.classAlpha[c].size() != static_cast<std::size_t>(model.NT))
      return describe("classAlpha[", c, "] has ", model.classAlpha[c].size(),
                      " entries but NT = ", model.NT);
  return "";
}

std::string findLabelError(const FittedModel& model) {
  const std::size_t NC = model.classTopics.size();
  if (!model.vocabulary.empty() && model.vocabulary.size() != static_cast<std::size_t>(model.NW))
    return describe("vocabulary has ", model.vocabulary.size(), " words but NW = ", model.NW);
  if (!model.classLabels.empty() && model.classLabels.size() != NC)
    return describe("classLabels has ", model.classLabels.size(), " labels but there are ", NC,
                    " classes");
  if (!model.classDocuments.empty() && model.classDocuments.size() != NC)
    return describe("classDocuments has ", model.classDocuments.size(),
                    " counts but there are ", NC, " classes");
  for (std::size_t c = 0; c < model.classDocuments.size(); ++c)
    if (model.classDocuments[c] < 0)
      return describe("classDocuments[", c, "] = ", model.classDocuments[c], " is negative");
  return "";
}

std::string findPriorError(const FittedModel& model) {
  if (!(model.beta > 0.0) || !std::isfinite(model.beta))
    return describe("beta = ", model.beta, " must be a positive, finite number");
  for (std::size_t c = 0; c < model.classAlpha.size(); ++c)
    for (std::size_t t = 0; t < model.classAlpha[c].size(); ++t) {
      const double a = model.classAlpha[c][t];
      if (!(a >= 0.0) || !std::isfinite(a))
        return describe("classAlpha[", c, "][", t, "] = ", a,
                        " must be a non-negative, finite number");
    }
  return "";
}

// Every entry positive and finite (a fit's PHI is: beta > 0), every column
// a distribution over the words.
std::string findSampleError(const FittedModel& model, std::size_t s) {
  const std::vector<double>& phi = model.wordTopicSamples[s];
  const std::size_t NW = static_cast<std::size_t>(model.NW);
  const std::size_t NT = static_cast<std::size_t>(model.NT);
  if (phi.size() != NW * NT)
    return describe("wordTopicSamples[", s, "] has ", phi.size(), " entries but NW*NT = ", NW,
                    "*", NT, " = ", NW * NT);
  std::vector<double> columnSum(NT, 0.0);
  for (std::size_t w = 0; w < NW; ++w)
    for (std::size_t t = 0; t < NT; ++t) {
      const double p = phi[w * NT + t];
      if (!(p > 0.0) || !std::isfinite(p))
        return describe("wordTopicSamples[", s, "]: word ", w, ", topic ", t, " is ", p,
                        "; every entry must be a positive, finite probability");
      columnSum[t] += p;
    }
  for (std::size_t t = 0; t < NT; ++t)
    if (!(std::fabs(columnSum[t] - 1.0) <= kColumnSumTolerance))
      return describe("wordTopicSamples[", s, "]: topic ", t, " sums to ", columnSum[t],
                      " over the words, not 1 (is the sample column-major? see "
                      "rowMajorFromColumnMajor)");
  return "";
}

}  // namespace

std::vector<double> rowMajorFromColumnMajor(const double* phi, int NW, int NT) {
  const std::size_t words = static_cast<std::size_t>(NW);
  const std::size_t topics = static_cast<std::size_t>(NT);
  std::vector<double> rows(words * topics);
  for (std::size_t t = 0; t < topics; ++t)
    for (std::size_t w = 0; w < words; ++w) rows[w * topics + t] = phi[t * words + w];
  return rows;
}

std::string findModelError(const FittedModel& model) {
  std::string error = findSizeError(model);
  if (error.empty()) error = findLabelError(model);
  if (error.empty()) error = findPriorError(model);
  if (!error.empty()) return error;
  if (model.wordTopicSamples.empty())
    return "wordTopicSamples is empty: the model holds no sample of PHI";
  for (std::size_t s = 0; s < model.wordTopicSamples.size(); ++s) {
    error = findSampleError(model, s);
    if (!error.empty()) return error;
  }
  return "";
}

OpenTopicRange openTopicsOf(const FittedModel& model, int c) {
  const int sharedEnd = model.classTopics[0];
  if (c == 0) return {sharedEnd, sharedEnd, sharedEnd};
  int blockBegin = sharedEnd;
  for (int k = 1; k < c; ++k) blockBegin += model.classTopics[k];
  return {sharedEnd, blockBegin, blockBegin + model.classTopics[c]};
}

bool classTakesDocuments(const FittedModel& model, int c) {
  const OpenTopicRange open = openTopicsOf(model, c);
  const std::vector<double>& alpha = model.classAlpha[c];
  for (int k = 0; k < open.count(); ++k)
    if (alpha[open.topic(k)] > 0.0) return true;
  return false;
}

}  // namespace velmora::inference
