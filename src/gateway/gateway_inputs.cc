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

GatewayCall readInputs(const mxArray* const prhs[]) {
  GatewayCall gateway{};
  VelmoraCall& call = gateway.call;
  call.ntokens = static_cast<int>(mxGetM(prhs[in::kWS]) * mxGetN(prhs[in::kWS]));
  call.NW = scalarInput(prhs, in::kNW);
  call.ND = scalarInput(prhs, in::kND);
  call.NC = scalarInput(prhs, in::kNC);

  const IndexArray TC(prhs[in::kTC]);
  int* classTopics = obtainInts(call.NC);
  gateway.NT = 0;
  for (int c = 0; c < call.NC; ++c) {
    classTopics[c] = truncated(TC.at(static_cast<std::uint64_t>(c)));
    gateway.NT += classTopics[c];
  }
  call.classTopics = classTopics;
  call.classAlpha = copyClassAlpha(prhs[in::kALPHA], call.NC, gateway.NT);

  call.beta = mxGetScalar(prhs[in::kBETA]);
  call.N = scalarInput(prhs, in::kN);
  call.NS = scalarInput(prhs, in::kNS);
  call.LAG = scalarInput(prhs, in::kLAG);
  gateway.SEED = scalarInput(prhs, in::kSEED);
  return gateway;
}

void prepareWorkingStorage(const mxArray* const prhs[], GatewayCall& gateway) {
  VelmoraCall& call = gateway.call;
  const int NT = gateway.NT;
  int* tokenWord = obtainInts(call.ntokens);
  int* tokenDoc = obtainInts(call.ntokens);
  int* docClass = obtainInts(call.ND);
  call.tokenTopic = obtainInts(call.ntokens);
  call.wordTopicCount = obtainInts(call.NW * NT);
  call.docTopicCount = obtainInts(call.ND * NT);
  call.topicCount = obtainInts(NT);
  call.tokenOrder = obtainInts(call.ntokens);
  call.loglikTrace = obtainDoubles(call.N);
  call.topicWeight = obtainDoubles(NT);

  IndexArray(prhs[in::kWS]).toZeroBased(call.ntokens, tokenWord);
  IndexArray(prhs[in::kDS]).toZeroBased(call.ntokens, tokenDoc);
  IndexArray(prhs[in::kDC]).toZeroBased(call.ND, docClass);
  call.tokenWord = tokenWord;
  call.tokenDoc = tokenDoc;
  call.docClass = docClass;
}

}  // namespace gateway
}  // namespace velmora
