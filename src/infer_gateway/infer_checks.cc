#include "infer_gateway/infer_checks.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "gateway/index_arrays.h"
#include "infer_gateway/infer_options.h"
#include "infer_gateway/infer_positions.h"

namespace velmora {
namespace infer_gateway {
namespace {

constexpr const char* kBadInput = "VelmoraInfer:badInput";
// How far a column of PHI may sum away from 1.
constexpr double kColumnSumTolerance = 1e-6;

// The message of the first problem found. Plain storage only: the error
// exit may leave this frame without running destructors.
struct Problem {
  char text[512];
};

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
bool report(Problem& problem, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(problem.text, sizeof problem.text, format, args);
  va_end(args);
  return true;
}

std::uint64_t elementCount(const mxArray* array) {
  return static_cast<std::uint64_t>(mxGetM(array)) * static_cast<std::uint64_t>(mxGetN(array));
}

bool isRealDoubleMatrix(const mxArray* array) {
  return array != nullptr && mxIsDouble(array) && !mxIsComplex(array) && !mxIsSparse(array) &&
         mxGetNumberOfDimensions(array) == 2;
}

int phiSampleCount(const mxArray* PHI) {
  return mxIsCell(PHI) ? static_cast<int>(elementCount(PHI)) : 1;
}

bool findCountProblem(int nlhs, int nrhs, Problem& problem) {
  if (nrhs < infer_in::kCount)
    return report(problem,
                  "VelmoraInfer needs 7 inputs (PHI, ALPHAOUT, BETAOUT, TC, WS, DS, DC) but "
                  "got %d",
                  nrhs);
  if (nrhs > infer_in::kMaxCount)
    return report(problem,
                  "VelmoraInfer takes at most 8 inputs (the 7 of the call and OPTIONS) but "
                  "got %d",
                  nrhs);
  if (nlhs > infer_out::kCount)
    return report(problem,
                  "VelmoraInfer gives 4 results (THETA, LOGLIK, POSTERIOR, PREDICTED) but %d "
                  "were requested",
                  nlhs);
  return false;
}

// PHI's form: a non-empty cell of real double matrices of one size, or one
// such matrix; then its entries and column sums.
bool findPhiProblem(const mxArray* PHI, Problem& problem) {
  if (mxIsCell(PHI) && elementCount(PHI) == 0)
    return report(problem, "PHI is an empty cell; it must hold at least one sample");
  if (!mxIsCell(PHI) && !isRealDoubleMatrix(PHI))
    return report(problem, "PHI must be a cell of real double NW-by-NT matrices (Velmora's "
                           "PHI) or one such matrix");
  const mxArray* first = phiSample(PHI, 0);
  for (int s = 0; s < phiSampleCount(PHI); ++s) {
    const mxArray* sample = phiSample(PHI, s);
    if (!isRealDoubleMatrix(sample))
      return report(problem, "PHI{%d} must be a real, full double matrix", s + 1);
    if (mxGetM(sample) != mxGetM(first) || mxGetN(sample) != mxGetN(first))
      return report(problem, "PHI{%d} is %zu-by-%zu but PHI{1} is %zu-by-%zu", s + 1,
                    static_cast<std::size_t>(mxGetM(sample)),
                    static_cast<std::size_t>(mxGetN(sample)),
                    static_cast<std::size_t>(mxGetM(first)),
                    static_cast<std::size_t>(mxGetN(first)));
  }
  if (mxGetM(first) == 0 || mxGetN(first) == 0)
    return report(problem, "PHI{1} is empty; it must be NW-by-NT with NW, NT >= 1");
  if (mxGetM(first) > 2147483647u || mxGetN(first) > 2147483647u ||
      elementCount(first) > 2147483647u)
    return report(problem, "PHI{1} has more than 2^31-1 entries");
  const std::size_t NW = mxGetM(first), NT = mxGetN(first);
  for (int s = 0; s < phiSampleCount(PHI); ++s) {
    const double* phi = mxGetPr(phiSample(PHI, s));
    for (std::size_t t = 0; t < NT; ++t) {
      double sum = 0.0;
      for (std::size_t w = 0; w < NW; ++w) {
        const double value = phi[t * NW + w];
        if (!(value > 0.0 && std::isfinite(value)))
          return report(problem,
                        "PHI{%d}(%zu,%zu) = %.15g; every entry must be positive and finite",
                        s + 1, w + 1, t + 1, value);
        sum += value;
      }
      if (!(std::fabs(sum - 1.0) <= kColumnSumTolerance))
        return report(problem, "PHI{%d}(:,%zu) sums to %.15g, not 1", s + 1, t + 1, sum);
    }
  }
  return false;
}

// TC: whole numbers of 0 or more summing to PHI's columns.
bool findTopicsProblem(const mxArray* TC, int NT, Problem& problem) {
  if (!gateway::isIndexArray(TC))
    return report(problem, "TC must be a real, full numeric vector of block sizes");
  if (elementCount(TC) == 0) return report(problem, "TC is empty; it needs one entry a class");
  const gateway::IndexArray topics(TC);
  double total = 0.0;
  for (std::uint64_t c = 0; c < elementCount(TC); ++c) {
    const double value = topics.at(c);
    if (!(value >= 0.0 && value <= 2147483647.0 && value == std::floor(value))) {
      char shown[32];
      topics.describe(c, shown, sizeof shown);
      return report(problem, "TC(%llu) = %s must be a whole number of 0 or more",
                    static_cast<unsigned long long>(c + 1), shown);
    }
    total += value;
  }
  if (total != NT)
    return report(problem, "TC sums to %.15g topics but PHI has %d (its columns)", total, NT);
  return false;
}

bool findAlphaProblem(const mxArray* ALPHAOUT, int NC, int NT, Problem& problem) {
  if (!mxIsCell(ALPHAOUT))
    return report(problem, "ALPHAOUT must be a cell of one alpha vector per class (Velmora's "
                           "ALPHAOUT)");
  if (elementCount(ALPHAOUT) != static_cast<std::uint64_t>(NC))
    return report(problem, "ALPHAOUT has %llu cells but TC has %d classes",
                  static_cast<unsigned long long>(elementCount(ALPHAOUT)), NC);
  for (int c = 0; c < NC; ++c) {
    const mxArray* alpha = mxGetCell(ALPHAOUT, c);
    if (!isRealDoubleMatrix(alpha))
      return report(problem, "ALPHAOUT{%d} must be a real, full double vector", c + 1);
    if (elementCount(alpha) != static_cast<std::uint64_t>(NT))
      return report(problem, "ALPHAOUT{%d} has %llu entries but PHI has %d topics (columns)",
                    c + 1, static_cast<unsigned long long>(elementCount(alpha)), NT);
    const double* entries = mxGetPr(alpha);
    for (int t = 0; t < NT; ++t)
      if (!(entries[t] >= 0.0 && std::isfinite(entries[t])))
        return report(problem,
                      "ALPHAOUT{%d}(%d) = %.15g; alpha must be finite and 0 or more (a class "
                      "without tokens ends a fit with NaN: drop or replace it)",
                      c + 1, t + 1, entries[t]);
  }
  return false;
}

bool findBetaProblem(const mxArray* BETAOUT, Problem& problem) {
  if (!isRealDoubleMatrix(BETAOUT) || elementCount(BETAOUT) != 1)
    return report(problem, "BETAOUT must be a real double scalar");
  const double beta = mxGetScalar(BETAOUT);
  if (!(beta > 0.0 && std::isfinite(beta)))
    return report(problem, "BETAOUT = %.15g must be positive and finite", beta);
  return false;
}

// An index vector whose truncated entries must lie in first..last.
bool findIndexProblem(const mxArray* array, const char* name, int first, int last,
                      const char* range, Problem& problem) {
  const gateway::IndexArray values(array);
  for (std::uint64_t i = 0; i < elementCount(array); ++i) {
    const double value = values.at(i);
    if (!(value >= first && value <= last && value == std::floor(value))) {
      char shown[32];
      values.describe(i, shown, sizeof shown);
      return report(problem, "%s(%llu) = %s lies outside %s = %d..%d", name,
                    static_cast<unsigned long long>(i + 1), shown, range, first, last);
    }
  }
  return false;
}

bool findDocumentProblem(const mxArray* const prhs[], int NW, int NC, Problem& problem) {
  const mxArray* WS = prhs[infer_in::kWS];
  const mxArray* DS = prhs[infer_in::kDS];
  const mxArray* DC = prhs[infer_in::kDC];
  const char* names[] = {"WS", "DS", "DC"};
  const mxArray* arrays[] = {WS, DS, DC};
  for (int k = 0; k < 3; ++k)
    if (!gateway::isIndexArray(arrays[k]))
      return report(problem, "%s must be a real, full numeric vector", names[k]);
  if (elementCount(WS) != elementCount(DS))
    return report(problem, "WS has %llu entries but DS %llu; they are the tokens' words and "
                           "documents side by side",
                  static_cast<unsigned long long>(elementCount(WS)),
                  static_cast<unsigned long long>(elementCount(DS)));
  if (elementCount(WS) > 2147483647u) return report(problem, "WS has more than 2^31-1 tokens");
  if (elementCount(DC) == 0 || elementCount(DC) > 2147483647u)
    return report(problem, "DC must hold the class of each document (1 to 2^31-1 of them)");
  const int ND = static_cast<int>(elementCount(DC));
  return findIndexProblem(WS, "WS", 1, NW, "1..NW (the rows of PHI)", problem) ||
         findIndexProblem(DS, "DS", 1, ND, "1..ND (the entries of DC)", problem) ||
         findIndexProblem(DC, "DC", 0, NC, "0 (unknown: predict it) or a class", problem);
}

bool findProblem(int nlhs, int nrhs, const mxArray* const prhs[], Problem& problem) {
  if (findCountProblem(nlhs, nrhs, problem)) return true;
  const mxArray* PHI = prhs[infer_in::kPHI];
  if (findPhiProblem(PHI, problem)) return true;
  const int NW = static_cast<int>(mxGetM(phiSample(PHI, 0)));
  const int NT = static_cast<int>(mxGetN(phiSample(PHI, 0)));
  if (findTopicsProblem(prhs[infer_in::kTC], NT, problem)) return true;
  const int NC = static_cast<int>(elementCount(prhs[infer_in::kTC]));
  if (findAlphaProblem(prhs[infer_in::kALPHAOUT], NC, NT, problem) ||
      findBetaProblem(prhs[infer_in::kBETAOUT], problem) ||
      findDocumentProblem(prhs, NW, NC, problem))
    return true;
  if (nrhs > infer_in::kOPTIONS &&
      findOptionsProblem(prhs[infer_in::kOPTIONS], NC, problem.text, sizeof problem.text))
    return true;
  return false;
}

}  // namespace

const mxArray* phiSample(const mxArray* PHI, int s) {
  return mxIsCell(PHI) ? mxGetCell(PHI, s) : PHI;
}

void checkInferCall(int nlhs, int nrhs, const mxArray* const prhs[]) {
  static Problem problem;
  if (findProblem(nlhs, nrhs, prhs, problem)) mexErrMsgIdAndTxt(kBadInput, "%s", problem.text);
}

InferSizes inferSizesOf(const mxArray* const prhs[]) {
  const mxArray* PHI = prhs[infer_in::kPHI];
  InferSizes sizes;
  sizes.NW = static_cast<int>(mxGetM(phiSample(PHI, 0)));
  sizes.NT = static_cast<int>(mxGetN(phiSample(PHI, 0)));
  sizes.NC = static_cast<int>(elementCount(prhs[infer_in::kTC]));
  sizes.NS = phiSampleCount(PHI);
  sizes.ND = static_cast<int>(elementCount(prhs[infer_in::kDC]));
  sizes.ntokens = static_cast<int>(elementCount(prhs[infer_in::kWS]));
  return sizes;
}

}  // namespace infer_gateway
}  // namespace velmora
