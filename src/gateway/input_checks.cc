#include "gateway/input_checks.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

#include "gateway/argument_positions.h"
#include "gateway/index_arrays.h"
#include "gateway/options_argument.h"
#include "sampler/api/call_checks.h"
#include "sampler/api/domain.h"
#include "sampler/sparse/partitioned_options.h"

namespace velmora {
namespace gateway {
namespace {

constexpr const char* kBadInput = "Velmora:badInput";

const char* const kInputNames[in::kCount] = {
    "WS",    "DS",   "DC", "TC", "NW",  "ND",  "NC",
    "ALPHA", "BETA", "N",  "NS", "LAG", "SEED"};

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
  return static_cast<std::uint64_t>(mxGetM(array)) *
         static_cast<std::uint64_t>(mxGetN(array));
}

// The checks with the call's own fixed messages; the only ones made
// before the number of inputs is known to be 13.
const char* findTokenVectorError(const mxArray* WS, const mxArray* DS) {
  const std::uint64_t ntokens = elementCount(WS);
  if (ntokens == 0) return "WS vector is empty";
  if (elementCount(DS) != ntokens)
    return "WS and DS vectors should have same number of entries";
  return nullptr;
}

bool findCountProblem(int nlhs, int nrhs, Problem& problem) {
  if (nrhs < in::kCount)
    return report(problem,
                  "Velmora needs 13 inputs (WS, DS, DC, TC, NW, ND, NC, "
                  "ALPHA, BETA, N, NS, LAG, SEED) but got %d",
                  nrhs);
  if (nlhs > out::kCount)
    return report(problem,
                  "Velmora gives 5 results (PHI, THETA, LOGLIK, ALPHAOUT, "
                  "BETAOUT) but %d were requested",
                  nlhs);
  return false;
}

// Why an array that should hold real doubles does not, for the message.
bool reportNotRealDouble(Problem& problem, const char* name,
                         const mxArray* array) {
  if (!mxIsDouble(array))
    return report(problem,
                  "%s must be a real, full double array; it is of class %s",
                  name, mxGetClassName(array));
  if (mxIsComplex(array))
    return report(problem,
                  "%s must be a real, full double array; it is complex", name);
  return report(problem, "%s must be a real, full double array; it is sparse",
                name);
}

bool isRealDoubleArray(const mxArray* array) {
  return mxIsDouble(array) && !mxIsComplex(array) && !mxIsSparse(array);
}

// Why WS, DS, DC or TC is not an index array (index_arrays.h).
bool reportNotIndexArray(Problem& problem, const char* name,
                         const mxArray* array) {
  const char* const kind =
      "must be a real, full array of class double, single or an integer "
      "class";
  if (mxIsComplex(array))
    return report(problem, "%s %s; it is complex", name, kind);
  if (mxIsSparse(array))
    return report(problem, "%s %s; it is sparse", name, kind);
  return report(problem, "%s %s; it is of class %s", name, kind,
                mxGetClassName(array));
}

// The two checks of findTokenVectorError compare element counts alone.
// Where they fail on an array of a class that holds no numbers (a struct,
// a cell, a function handle), it is named for what it is, rather than
// called a vector of another length.
bool holdsNoNumbers(const mxArray* array) {
  return !mxIsNumeric(array) && !mxIsLogical(array) && !mxIsChar(array);
}

bool findTokenVectorClassProblem(const mxArray* WS, const mxArray* DS, Problem& problem) {
  if (holdsNoNumbers(WS)) return reportNotIndexArray(problem, "WS", WS);
  if (holdsNoNumbers(DS)) return reportNotIndexArray(problem, "DS", DS);
  return false;
}

bool findArrayTypeProblem(const mxArray* const prhs[], Problem& problem) {
  for (int position : {in::kWS, in::kDS, in::kDC, in::kTC})
    if (!isIndexArray(prhs[position]))
      return reportNotIndexArray(problem, kInputNames[position],
                                 prhs[position]);
  return false;
}

// A scalar input is read as its first element, so it must have one and be
// a real number of any numeric class.
bool findScalarTypeProblem(const mxArray* const prhs[], Problem& problem) {
  for (int position :
       {in::kNW, in::kND, in::kNC, in::kBETA, in::kN, in::kNS, in::kLAG, in::kSEED}) {
    const mxArray* scalar = prhs[position];
    const char* name = kInputNames[position];
    if (!mxIsNumeric(scalar) && !mxIsLogical(scalar))
      return report(problem, "%s must be a real number; it is of class %s",
                    name, mxGetClassName(scalar));
    if (mxIsComplex(scalar))
      return report(problem, "%s must be a real number; it is complex", name);
    if (mxIsSparse(scalar))
      return report(problem, "%s must be a real number; it is sparse", name);
    if (elementCount(scalar) == 0)
      return report(problem, "%s is empty; it must hold a number", name);
  }
  return false;
}

bool findScalarValueProblem(const mxArray* const prhs[], Problem& problem) {
  for (int position : {in::kNW, in::kND, in::kNC, in::kN, in::kNS, in::kLAG, in::kSEED}) {
    const double value = mxGetScalar(prhs[position]);
    if (!domain::truncatesToInt(value))
      return report(problem,
                    "%s = %.15g is not finite or lies outside the int range",
                    kInputNames[position], value);
  }
  return false;
}

int scalarAt(const mxArray* const prhs[], int position) {
  return static_cast<int>(mxGetScalar(prhs[position]));
}

// The sizes as the core checks them, once each is known to lie in the int
// range.
CallSizes callSizesOf(const mxArray* const prhs[]) {
  CallSizes sizes;
  sizes.ntokens = elementCount(prhs[in::kWS]);
  sizes.NW = scalarAt(prhs, in::kNW);
  sizes.ND = scalarAt(prhs, in::kND);
  sizes.NC = scalarAt(prhs, in::kNC);
  sizes.N = scalarAt(prhs, in::kN);
  sizes.NS = scalarAt(prhs, in::kNS);
  sizes.LAG = scalarAt(prhs, in::kLAG);
  return sizes;
}

// The input a size's finding is about.
int positionOfSize(CallFault fault) {
  switch (fault) {
    case CallFault::kNegativeNW: return in::kNW;
    case CallFault::kNegativeND: return in::kND;
    case CallFault::kNegativeN: return in::kN;
    case CallFault::kNegativeNS: return in::kNS;
    default: return in::kNC;
  }
}

bool findSizeValueProblem(const mxArray* const prhs[], const CallSizes& sizes,
                          Problem& problem) {
  const std::optional<CallFinding> finding = findSizeFinding(sizes);
  if (!finding) return false;
  const int position = positionOfSize(finding->fault);
  const double value = mxGetScalar(prhs[position]);
  if (finding->fault == CallFault::kNoClass)
    return report(problem, "NC = %.15g: there must be at least one class", value);
  return report(problem, "%s = %.15g is negative", kInputNames[position], value);
}

bool findClassTopicsProblem(const mxArray* TC, int NC, std::int64_t& NT,
                            Problem& problem) {
  if (elementCount(TC) < static_cast<std::uint64_t>(NC))
    return report(problem,
                  "TC has %llu entries but NC = %d classes need one each",
                  static_cast<unsigned long long>(elementCount(TC)), NC);
  const IndexArray topics(TC);
  NT = 0;
  for (int c = 0; c < NC; ++c) {
    const double value = topics.at(static_cast<std::uint64_t>(c));
    char shown[32];
    topics.describe(static_cast<std::uint64_t>(c), shown, sizeof shown);
    if (!domain::truncatesToInt(value))
      return report(problem,
                    "TC(%d) = %s is not finite or lies outside the int range",
                    c + 1, shown);
    if (std::trunc(value) < 0.0)
      return report(problem, "TC(%d) = %s is negative", c + 1, shown);
    NT += static_cast<int>(value);
  }
  return false;
}

bool findSizeProblem(const CallSizes& sizes, std::int64_t NT,
                     Problem& problem) {
  const std::optional<CallFinding> finding = findShapeFinding(sizes, NT);
  if (!finding) return false;
  switch (finding->fault) {
    case CallFault::kTooManyTokens:
      return report(problem, "WS has %llu entries, more than 2^31-1 tokens",
                    static_cast<unsigned long long>(sizes.ntokens));
    case CallFault::kTooManyTopics:
      return report(problem,
                    "the first NC entries of TC sum to NT = %lld topics, more "
                    "than 2^31-1",
                    static_cast<long long>(NT));
    case CallFault::kNoTopics:
      return report(problem,
                    "the first NC entries of TC sum to NT = 0: there must be "
                    "at least one topic");
    case CallFault::kWordTopicArrayTooLarge:
      return report(problem, "NW*NT = %d*%lld exceeds 2^31-1", sizes.NW,
                    static_cast<long long>(NT));
    case CallFault::kDocTopicArrayTooLarge:
      return report(problem, "ND*NT = %d*%lld exceeds 2^31-1", sizes.ND,
                    static_cast<long long>(NT));
    default:
      return report(problem, "N + NS*LAG = %d + %d*%d lies outside the int range",
                    sizes.N, sizes.NS, sizes.LAG);
  }
}

bool findClassAlphaProblem(const mxArray* ALPHA, const CallSizes& sizes, int NT,
                           Problem& problem) {
  if (!mxIsCell(ALPHA))
    return report(problem,
                  "ALPHA must be a cell array with one alpha vector per "
                  "class; it is of class %s",
                  mxGetClassName(ALPHA));
  if (elementCount(ALPHA) < static_cast<std::uint64_t>(sizes.NC))
    return report(
        problem, "ALPHA has %llu cells but NC = %d classes need one each",
        static_cast<unsigned long long>(elementCount(ALPHA)), sizes.NC);
  for (int c = 0; c < sizes.NC; ++c) {
    const mxArray* alpha = mxGetCell(ALPHA, static_cast<mwIndex>(c));
    char name[32];
    std::snprintf(name, sizeof name, "ALPHA{%d}", c + 1);
    if (alpha == nullptr)
      return report(problem,
                    "%s holds no array; it must be a real, full "
                    "double array",
                    name);
    if (!isRealDoubleArray(alpha))
      return reportNotRealDouble(problem, name, alpha);
    if (elementCount(alpha) < static_cast<std::uint64_t>(NT))
      return report(
          problem, "%s has %llu entries but NT = %d topics need one each", name,
          static_cast<unsigned long long>(elementCount(alpha)), NT);
  }
  return false;
}

bool findDocClassLengthProblem(const mxArray* DC, const CallSizes& sizes,
                               Problem& problem) {
  if (elementCount(DC) < static_cast<std::uint64_t>(sizes.ND))
    return report(problem,
                  "DC has %llu entries but ND = %d documents need one each",
                  static_cast<unsigned long long>(elementCount(DC)), sizes.ND);
  return false;
}

// WS, DS and DC as the core reads them: 1-based numbers, truncated; TC as
// counts.
std::uint64_t indexOutside(const void* array, std::uint64_t count, int range) {
  return static_cast<const IndexArray*>(array)->findNumberOutside(count, range);
}

int zeroBasedAt(const void* array, std::uint64_t k) {
  return static_cast<int>(static_cast<const IndexArray*>(array)->at(k)) - 1;
}

int countAt(const void* array, std::uint64_t k) {
  return static_cast<int>(static_cast<const IndexArray*>(array)->at(k));
}

// "DC(3) = 7 is not a class number in 1..NC (NC = 2)".
bool reportOutside(Problem& problem, const char* name, const char* what, const char* rangeName,
                   const IndexArray& array, std::uint64_t k, int range) {
  char shown[32];
  array.describe(k, shown, sizeof shown);
  return report(problem, "%s(%llu) = %s is not a %s number in 1..%s (%s = %d)", name,
                static_cast<unsigned long long>(k + 1), shown, what, rangeName, rangeName,
                range);
}

bool findCorpusProblem(const mxArray* const prhs[], const CallSizes& sizes,
                       Problem& problem) {
  const IndexArray docClass(prhs[in::kDC]);
  const IndexArray words(prhs[in::kWS]);
  const IndexArray docs(prhs[in::kDS]);
  const IndexArray topics(prhs[in::kTC]);
  const CallCorpusView corpus{{&docClass, indexOutside, zeroBasedAt},
                          {&words, indexOutside, zeroBasedAt},
                          {&docs, indexOutside, zeroBasedAt},
                          {&topics, indexOutside, countAt}};
  const std::optional<CallFinding> finding = findCorpusFinding(corpus, sizes);
  if (!finding) return false;
  switch (finding->fault) {
    case CallFault::kDocClassOutside:
      return reportOutside(problem, "DC", "class", "NC", docClass, finding->index, sizes.NC);
    case CallFault::kTokenWordOutside:
      return reportOutside(problem, "WS", "word", "NW", words, finding->index, sizes.NW);
    case CallFault::kTokenDocOutside:
      return reportOutside(problem, "DS", "document", "ND", docs, finding->index, sizes.ND);
    default:
      break;
  }
  const unsigned long long token = static_cast<unsigned long long>(finding->index + 1);
  const int c = finding->classNumber;
  if (c == 0)
    return report(problem,
                  "documents of class 1 hold tokens (token %llu is in "
                  "document %d) but the shared block has no topic: "
                  "TC(1) = 0",
                  token, finding->document + 1);
  return report(problem,
                "documents of class %d hold tokens (token %llu is in "
                "document %d) but the class has no open topic: "
                "TC(1) + TC(%d) = 0",
                c + 1, token, finding->document + 1, c + 1);
}

// The sampler's weights need beta > 0 and every alpha entry it reads >= 0,
// all finite; outside that its draws have no defined result (a negative
// beta gives a NaN log-likelihood). A call with OPTIONS, which is not the
// defined call, also needs them in the range where the sampler's
// arithmetic is sound (domain.h). Only the first element of BETA and the
// first NT entries of the first NC cells of ALPHA are read.
const double* cellAlpha(const void* ALPHA, int c) {
  return mxGetPr(mxGetCell(static_cast<const mxArray*>(ALPHA), static_cast<mwIndex>(c)));
}

bool findPriorProblem(int nrhs, const mxArray* const prhs[], const CallSizes& sizes, int NT,
                      Problem& problem) {
  const PriorView priors{mxGetScalar(prhs[in::kBETA]), prhs[in::kALPHA], cellAlpha,
                         hasOptions(nrhs, prhs)};
  const std::optional<CallFinding> finding = findPriorFinding(priors, sizes.NC, NT);
  if (!finding) return false;
  const double value = finding->value;
  const int c = finding->classNumber + 1;
  const int t = finding->topic + 1;
  switch (finding->fault) {
    case CallFault::kBetaNotFinite:
      return report(problem, "BETA = %.15g is not finite; beta must be a "
                    "positive number", value);
    case CallFault::kBetaNotPositive:
      return report(problem, "BETA = %.15g is not positive; beta must be a "
                    "positive number", value);
    case CallFault::kBetaNotSound:
      return report(problem, "BETA = %.15g lies outside the range where the sampler's "
                    "arithmetic is sound; with OPTIONS, beta must be from %g to %g",
                    value, domain::kLeastPrior, domain::kGreatestPrior);
    case CallFault::kAlphaNotFinite:
      return report(problem, "ALPHA{%d}(%d) = %.15g is not finite; alpha "
                    "entries must be finite numbers of 0 or more",
                    c, t, value);
    case CallFault::kAlphaNegative:
      return report(problem, "ALPHA{%d}(%d) = %.15g is negative; alpha "
                    "entries must be finite numbers of 0 or more",
                    c, t, value);
    default:
      return report(problem, "ALPHA{%d}(%d) = %.15g lies outside the range where the "
                    "sampler's arithmetic is sound; with OPTIONS, alpha entries must be "
                    "0 or from %g to %g",
                    c, t, value, domain::kLeastPrior, domain::kGreatestPrior);
  }
}

// The sparse sampler (OPTIONS.sampler = 'sparse') keeps every token among
// its class's open topics, so every class's alpha must be 0 outside them:
// the sampler's own finding, in the call's words. Its other finding, an
// entry not finite or negative, findPriorProblem has reported before.
bool findSparseModelProblem(int nrhs, const mxArray* const prhs[], const CallSizes& sizes,
                            Problem& problem) {
  if (readOptions(nrhs, prhs).run.sampler != Sampler::kSparse) return false;
  const IndexArray topics(prhs[in::kTC]);
  std::vector<int> classTopicEnd(static_cast<std::size_t>(sizes.NC));
  std::vector<const double*> classAlpha(classTopicEnd.size());
  int end = 0;
  for (int c = 0; c < sizes.NC; ++c) {
    end += static_cast<int>(topics.at(static_cast<std::uint64_t>(c)));
    classTopicEnd[static_cast<std::size_t>(c)] = end;
    classAlpha[static_cast<std::size_t>(c)] = cellAlpha(prhs[in::kALPHA], c);
  }
  const std::optional<AlphaFinding> finding =
      findPartitionedAlphaFinding(classTopicEnd.data(), sizes.NC, classAlpha.data());
  if (!finding || finding->fault != AlphaFault::kOutsideOpenTopics) return false;
  const int c = finding->classNumber + 1;
  return report(problem,
                "ALPHA{%d}(%d) = %.15g lies outside class %d's open topics (the shared "
                "block and its own); the sparse sampler needs alpha 0 there",
                c, finding->topic + 1, finding->value, c);
}

bool findDomainProblem(int nlhs, int nrhs, const mxArray* const prhs[],
                       Problem& problem) {
  if (findCountProblem(nlhs, nrhs, problem) ||
      (hasOptions(nrhs, prhs) &&
       findOptionsProblem(prhs[in::kOPTIONS], problem.text, sizeof problem.text)) ||
      findArrayTypeProblem(prhs, problem) ||
      findScalarTypeProblem(prhs, problem) ||
      findScalarValueProblem(prhs, problem))
    return true;
  const CallSizes sizes = callSizesOf(prhs);
  std::int64_t NT = 0;
  if (findSizeValueProblem(prhs, sizes, problem) ||
      findClassTopicsProblem(prhs[in::kTC], sizes.NC, NT, problem) ||
      findSizeProblem(sizes, NT, problem))
    return true;
  const int topics = static_cast<int>(NT);
  return findClassAlphaProblem(prhs[in::kALPHA], sizes, topics, problem) ||
         findPriorProblem(nrhs, prhs, sizes, topics, problem) ||
         findDocClassLengthProblem(prhs[in::kDC], sizes, problem) ||
         findCorpusProblem(prhs, sizes, problem) ||
         findSparseModelProblem(nrhs, prhs, sizes, problem);
}

}  // namespace

void checkCall(int nlhs, int nrhs, const mxArray* const prhs[]) {
  Problem problem;
  if (nrhs < 2) {
    findCountProblem(nlhs, nrhs, problem);
    mexErrMsgIdAndTxt(kBadInput, "%s", problem.text);
  }
  const char* tokenVectorError = findTokenVectorError(prhs[in::kWS], prhs[in::kDS]);
  if (tokenVectorError != nullptr) {
    // An empty WS is reported as such, whatever its class.
    if (elementCount(prhs[in::kWS]) != 0 &&
        findTokenVectorClassProblem(prhs[in::kWS], prhs[in::kDS], problem))
      mexErrMsgIdAndTxt(kBadInput, "%s", problem.text);
    mexErrMsgTxt(tokenVectorError);
  }
  if (findDomainProblem(nlhs, nrhs, prhs, problem))
    mexErrMsgIdAndTxt(kBadInput, "%s", problem.text);
}

}  // namespace gateway
}  // namespace velmora
