#include "gateway/gateway_inputs.h"

#include <cstddef>
#include <cstdint>

#include "gateway/argument_positions.h"
#include "gateway/index_arrays.h"
#include "host/host.h"

namespace velmora {
namespace gateway {
namespace {

// Truncation toward zero; the checks have made sure the value fits.
int truncated(double value) { return static_cast<int>(value); }

int scalarInput(const mxArray* const prhs[], int position) {
  return truncated(mxGetScalar(prhs[position]));
}

int* obtainInts(int count) {
  return static_cast<int*>(
      hostCalloc(static_cast<std::size_t>(count), sizeof(int)));
}

double* obtainDoubles(int count) {
  return static_cast<double*>(
      hostCalloc(static_cast<std::size_t>(count), sizeof(double)));
}

double** obtainPointers(int count) {
  return static_cast<double**>(
      hostCalloc(static_cast<std::size_t>(count), sizeof(double*)));
}

// The first NT entries of each of the first NC cells; later cells and
// entries are never read.
double** copyClassAlpha(const mxArray* ALPHA, int NC, int NT) {
  double** classAlpha = obtainPointers(NC);
  for (int c = 0; c < NC; ++c) {
    const double* given = mxGetPr(mxGetCell(ALPHA, static_cast<mwIndex>(c)));
    classAlpha[c] = obtainDoubles(NT);
    for (int t = 0; t < NT; ++t) classAlpha[c][t] = given[t];
  }
  return classAlpha;
}

}  // namespace

SamplerArguments readInputs(const mxArray* const prhs[]) {
  SamplerArguments arguments{};
  arguments.ntokens =
      static_cast<int>(mxGetM(prhs[in::kWS]) * mxGetN(prhs[in::kWS]));
  arguments.NW = scalarInput(prhs, in::kNW);
  arguments.ND = scalarInput(prhs, in::kND);
  arguments.NC = scalarInput(prhs, in::kNC);

  const IndexArray TC(prhs[in::kTC]);
  arguments.classTopics = obtainInts(arguments.NC);
  arguments.NT = 0;
  for (int c = 0; c < arguments.NC; ++c) {
    arguments.classTopics[c] = truncated(TC.at(static_cast<std::uint64_t>(c)));
    arguments.NT += arguments.classTopics[c];
  }
  arguments.classAlpha =
      copyClassAlpha(prhs[in::kALPHA], arguments.NC, arguments.NT);

  arguments.beta = mxGetScalar(prhs[in::kBETA]);
  arguments.N = scalarInput(prhs, in::kN);
  arguments.NS = scalarInput(prhs, in::kNS);
  arguments.LAG = scalarInput(prhs, in::kLAG);
  arguments.SEED = scalarInput(prhs, in::kSEED);
  return arguments;
}

void prepareWorkingStorage(const mxArray* const prhs[], SamplerArguments& a) {
  a.tokenWord = obtainInts(a.ntokens);
  a.tokenDoc = obtainInts(a.ntokens);
  a.tokenTopic = obtainInts(a.ntokens);
  a.docClass = obtainInts(a.ND);
  a.wordTopicCount = obtainInts(a.NW * a.NT);
  a.docTopicCount = obtainInts(a.ND * a.NT);
  a.topicCount = obtainInts(a.NT);
  a.tokenOrder = obtainInts(a.ntokens);
  a.loglikTrace = obtainDoubles(a.N);
  a.topicWeight = obtainDoubles(a.NT);

  IndexArray(prhs[in::kWS]).toZeroBased(a.ntokens, a.tokenWord);
  IndexArray(prhs[in::kDS]).toZeroBased(a.ntokens, a.tokenDoc);
  IndexArray(prhs[in::kDC]).toZeroBased(a.ND, a.docClass);
}

}  // namespace gateway
}  // namespace velmora
