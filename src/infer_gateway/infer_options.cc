#include "infer_gateway/infer_options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "inference/thread_count.h"

namespace velmora {
namespace infer_gateway {
namespace {

struct WholeField {
  const char* name;
  double smallest;
  double largest;
};

// The whole-number fields and their ranges.
const WholeField kWholeFields[] = {
    {"burnin", 0, 2147483647.0},   {"samples", 1, 2147483647.0},
    {"particles", 1, 2147483647.0}, {"resampleWindow", 0, 2147483647.0},
    {"seed", 0, 9007199254740992.0}, {"threads", 0, 64},
};

const WholeField* wholeField(const char* name) {
  for (const WholeField& field : kWholeFields)
    if (std::strcmp(field.name, name) == 0) return &field;
  return nullptr;
}

bool isRealNumeric(const mxArray* value) {
  return value != nullptr && mxIsNumeric(value) && !mxIsComplex(value) && !mxIsSparse(value);
}

bool findWholeProblem(const WholeField& field, const mxArray* value, char* text,
                      std::size_t size) {
  if (!isRealNumeric(value) || mxGetM(value) * mxGetN(value) != 1) {
    std::snprintf(text, size, "OPTIONS.%s must be a real number", field.name);
    return true;
  }
  const double number = mxGetScalar(value);
  if (!(number >= field.smallest && number <= field.largest && number == std::floor(number))) {
    std::snprintf(text, size, "OPTIONS.%s = %.15g must be a whole number from %.15g to %.15g",
                  field.name, number, field.smallest, field.largest);
    return true;
  }
  return false;
}

bool findClassDocumentsProblem(const mxArray* value, int NC, char* text, std::size_t size) {
  if (!isRealNumeric(value) || !mxIsDouble(value)) {
    std::snprintf(text, size, "OPTIONS.classDocuments must be a real double vector");
    return true;
  }
  const std::size_t count = mxGetM(value) * mxGetN(value);
  if (count != static_cast<std::size_t>(NC)) {
    std::snprintf(text, size,
                  "OPTIONS.classDocuments has %zu entries but TC has %d classes", count, NC);
    return true;
  }
  const double* entries = mxGetPr(value);
  for (std::size_t c = 0; c < count; ++c)
    if (!(entries[c] >= 0 && entries[c] <= 9007199254740992.0 &&
          entries[c] == std::floor(entries[c]))) {
      std::snprintf(text, size,
                    "OPTIONS.classDocuments(%zu) = %.15g is no whole number of 0 or more",
                    c + 1, entries[c]);
      return true;
    }
  return false;
}

double field(const mxArray* options, const char* name, double fallback) {
  const mxArray* value = options == nullptr ? nullptr : mxGetField(options, 0, name);
  return value == nullptr ? fallback : mxGetScalar(value);
}

}  // namespace

bool findOptionsProblem(const mxArray* options, int NC, char* text, std::size_t size) {
  if (!mxIsStruct(options) || mxGetM(options) * mxGetN(options) != 1) {
    std::snprintf(text, size, "OPTIONS must be a scalar struct");
    return true;
  }
  for (int k = 0; k < mxGetNumberOfFields(options); ++k) {
    const char* name = mxGetFieldNameByNumber(options, k);
    const mxArray* value = mxGetField(options, 0, name);
    if (std::strcmp(name, "classDocuments") == 0) {
      if (findClassDocumentsProblem(value, NC, text, size)) return true;
      continue;
    }
    const WholeField* known = wholeField(name);
    if (known == nullptr) {
      std::snprintf(text, size,
                    "OPTIONS has an unknown field '%s' (known: burnin, samples, particles, "
                    "resampleWindow, seed, threads, classDocuments)",
                    name);
      return true;
    }
    if (findWholeProblem(*known, value, text, size)) return true;
  }
  return false;
}

inference::AnalysisOptions readInferOptions(const mxArray* options) {
  inference::AnalysisOptions analysis;
  inference::HeldOutOptions& estimator = analysis.prediction.estimator;
  analysis.foldIn.burnIn = static_cast<int>(field(options, "burnin", analysis.foldIn.burnIn));
  analysis.foldIn.samples = static_cast<int>(field(options, "samples", analysis.foldIn.samples));
  estimator.particles = static_cast<int>(field(options, "particles", estimator.particles));
  estimator.rejuvenatedPositions =
      static_cast<int>(field(options, "resampleWindow", estimator.rejuvenatedPositions));
  estimator.seed = static_cast<std::uint64_t>(field(options, "seed", 1));
  // Every processor by default (0), as the tool's infer and Python's
  // inference: the results are the same bits on any number.
  estimator.threads = static_cast<int>(field(options, "threads", inference::kEveryProcessor));
  analysis.foldIn.seed = estimator.seed;
  analysis.foldIn.threads = estimator.threads;
  const bool counted = options != nullptr && mxGetField(options, 0, "classDocuments") != nullptr;
  analysis.prediction.prior =
      counted ? inference::ClassPrior::kTrainingFrequencies : inference::ClassPrior::kUniform;
  return analysis;
}

std::vector<long long> readClassDocuments(const mxArray* options) {
  const mxArray* value = options == nullptr ? nullptr : mxGetField(options, 0, "classDocuments");
  if (value == nullptr) return {};
  const double* entries = mxGetPr(value);
  return std::vector<long long>(entries, entries + mxGetM(value) * mxGetN(value));
}

}  // namespace infer_gateway
}  // namespace velmora
