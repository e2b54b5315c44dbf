#include "gateway/gateway_outputs.h"

#include <cstddef>

#include "gateway/argument_positions.h"
#include "host/host.h"

namespace velmora {
namespace gateway {
namespace {

mxArray* newMatrix(int rows, int columns) {
  return mxCreateDoubleMatrix(static_cast<mwSize>(rows),
                              static_cast<mwSize>(columns), mxREAL);
}

int resultSlots(int nlhs) { return nlhs > 1 ? nlhs : 1; }

#if defined(HAVE_OCTAVE)
// Whether an array Octave made is exactly the real double matrix asked for.
bool isRealDoubleMatrix(const mxArray* array, int rows, int columns) {
  return array != nullptr && mxIsDouble(array) && !mxIsComplex(array) &&
         !mxIsSparse(array) && mxGetNumberOfDimensions(array) == 2 &&
         mxGetM(array) == static_cast<std::size_t>(rows) &&
         mxGetN(array) == static_cast<std::size_t>(columns) &&
         (mxGetPr(array) != nullptr || static_cast<long long>(rows) * columns == 0);
}
#endif

// A sample matrix. Octave copies the data of the arrays a MEX function
// creates into values of its own when the call returns, so that for a
// moment every sample exists twice; an array Octave made itself is handed
// back as it is. There the matrix is made by Octave's builtin zeros and
// used only if it is exactly the real double matrix asked for (a function
// shadowing the builtin could return anything); otherwise, and in MATLAB,
// which hands a MEX function's arrays over, it is created here.
mxArray* newSampleMatrix(int rows, int columns) {
#if defined(HAVE_OCTAVE)
  mxArray* arguments[3] = {mxCreateString("zeros"), mxCreateDoubleScalar(rows),
                           mxCreateDoubleScalar(columns)};
  mxArray* made = nullptr;
  const int failed = mexCallMATLAB(1, &made, 3, arguments, "builtin");
  for (mxArray* argument : arguments) mxDestroyArray(argument);
  if (failed == 0 && isRealDoubleMatrix(made, rows, columns)) return made;
  if (made != nullptr) mxDestroyArray(made);
#endif
  return newMatrix(rows, columns);
}

// An NS-by-1 cell array whose matrices are made as the samples are
// stored; 0-by-1 when NS is 0.
mxArray* emptySampleCells(int NS) {
  return mxCreateCellMatrix(static_cast<mwSize>(NS), 1);
}

// The block sample k of one result is written into: a new rows-by-NT
// matrix in the result's cell k, or, for a result nobody will see, one
// block of the host's that every sample overwrites.
double* sampleBlock(mxArray* cells, double*& scratch, int k, int rows, int NT) {
  if (cells == nullptr) {
    if (scratch == nullptr)
      scratch = static_cast<double*>(hostCalloc(
          static_cast<std::size_t>(rows) * static_cast<std::size_t>(NT), sizeof(double)));
    return scratch;
  }
  mxArray* matrix = newSampleMatrix(rows, NT);
  mxSetCell(cells, static_cast<mwIndex>(k), matrix);
  return mxGetPr(matrix);
}

void prepareSample(void* context, int k) {
  SampleResults& results = *static_cast<SampleResults*>(context);
  const GatewayCall& gateway = *results.gateway;
  const VelmoraCall& call = gateway.call;
  call.wordTopicSamples[k] = sampleBlock(results.PHI, results.wordScratch, k, call.NW, gateway.NT);
  call.docTopicSamples[k] = sampleBlock(results.THETA, results.docScratch, k, call.ND, gateway.NT);
}

// The samples the schedule never stored are all zeros.
void fillUnstoredSamples(mxArray* cells, int NS, int rows, int NT) {
  if (cells == nullptr) return;
  for (int k = 0; k < NS; ++k)
    if (mxGetCell(cells, static_cast<mwIndex>(k)) == nullptr)
      mxSetCell(cells, static_cast<mwIndex>(k), newSampleMatrix(rows, NT));
}

// An N-by-1 column of the burn-in log-likelihoods.
mxArray* loglikColumn(const double* loglikTrace, int N) {
  mxArray* column = newMatrix(N, 1);
  double* data = mxGetPr(column);
  for (int i = 0; i < N; ++i) data[i] = loglikTrace[i];
  return column;
}

// An NC-by-1 cell array holding each class's alpha vector as a 1-by-NT row.
mxArray* classAlphaCells(double* const* classAlpha, int NC, int NT) {
  mxArray* cells = mxCreateCellMatrix(static_cast<mwSize>(NC), 1);
  for (int c = 0; c < NC; ++c) {
    mxArray* row = newMatrix(1, NT);
    double* data = mxGetPr(row);
    for (int t = 0; t < NT; ++t) data[t] = classAlpha[c][t];
    mxSetCell(cells, static_cast<mwIndex>(c), row);
  }
  return cells;
}

mxArray* betaScalar(double beta) {
  mxArray* scalar = newMatrix(1, 1);
  *mxGetPr(scalar) = beta;
  return scalar;
}

}  // namespace

SampleResults prepareSampleResults(int nlhs, GatewayCall& gateway) {
  VelmoraCall& call = gateway.call;
  SampleResults results{nullptr, nullptr, &gateway, nullptr, nullptr};
  call.wordTopicSamples = static_cast<double**>(
      hostCalloc(static_cast<std::size_t>(call.NS), sizeof(double*)));
  call.docTopicSamples = static_cast<double**>(
      hostCalloc(static_cast<std::size_t>(call.NS), sizeof(double*)));
  const int slots = resultSlots(nlhs);
  if (out::kPHI < slots) results.PHI = emptySampleCells(call.NS);
  if (out::kTHETA < slots) results.THETA = emptySampleCells(call.NS);
  return results;
}

SampleBlockSource sampleBlockSource(SampleResults& results) {
  SampleBlockSource source;
  source.context = &results;
  source.prepare = prepareSample;
  return source;
}

void writeResults(int nlhs, mxArray* plhs[], const SampleResults& samples,
                  const GatewayCall& gateway) {
  const VelmoraCall& call = gateway.call;
  const int NT = gateway.NT;
  const int slots = resultSlots(nlhs);
  fillUnstoredSamples(samples.PHI, call.NS, call.NW, NT);
  fillUnstoredSamples(samples.THETA, call.NS, call.ND, NT);
  if (out::kPHI < slots) plhs[out::kPHI] = samples.PHI;
  if (out::kTHETA < slots) plhs[out::kTHETA] = samples.THETA;
  if (out::kLOGLIK < slots) plhs[out::kLOGLIK] = loglikColumn(call.loglikTrace, call.N);
  if (out::kALPHAOUT < slots)
    plhs[out::kALPHAOUT] = classAlphaCells(call.classAlpha, call.NC, NT);
  if (out::kBETAOUT < slots) plhs[out::kBETAOUT] = betaScalar(call.betaOut);
}

}  // namespace gateway
}  // namespace velmora
