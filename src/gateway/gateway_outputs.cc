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

// An NS-by-1 cell array of rows-by-NT matrices, whose data the sampler's
// sample arrays point at; 0-by-1 when NS is 0.
mxArray* sampleCells(double** samples, int NS, int rows, int NT) {
  mxArray* cells = mxCreateCellMatrix(static_cast<mwSize>(NS), 1);
  for (int s = 0; s < NS; ++s) {
    mxArray* matrix = newMatrix(rows, NT);
    samples[s] = mxGetPr(matrix);
    mxSetCell(cells, static_cast<mwIndex>(s), matrix);
  }
  return cells;
}

// Samples nobody will see still need somewhere to go.
void sampleScratch(double** samples, int NS, int length) {
  for (int s = 0; s < NS; ++s)
    samples[s] = static_cast<double*>(
        hostCalloc(static_cast<std::size_t>(length), sizeof(double)));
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

SampleResults prepareSampleResults(int nlhs, SamplerArguments& a) {
  SampleResults results{nullptr, nullptr};
  a.wordTopicSamples = static_cast<double**>(
      hostCalloc(static_cast<std::size_t>(a.NS), sizeof(double*)));
  a.docTopicSamples = static_cast<double**>(
      hostCalloc(static_cast<std::size_t>(a.NS), sizeof(double*)));
  const int slots = resultSlots(nlhs);
  if (OUT_PHI < slots)
    results.PHI = sampleCells(a.wordTopicSamples, a.NS, a.NW, a.NT);
  else
    sampleScratch(a.wordTopicSamples, a.NS, a.NW * a.NT);
  if (OUT_THETA < slots)
    results.THETA = sampleCells(a.docTopicSamples, a.NS, a.ND, a.NT);
  else
    sampleScratch(a.docTopicSamples, a.NS, a.ND * a.NT);
  return results;
}

void writeResults(int nlhs, mxArray* plhs[], const SampleResults& samples,
                  const SamplerArguments& a) {
  const int slots = resultSlots(nlhs);
  if (OUT_PHI < slots) plhs[OUT_PHI] = samples.PHI;
  if (OUT_THETA < slots) plhs[OUT_THETA] = samples.THETA;
  if (OUT_LOGLIK < slots) plhs[OUT_LOGLIK] = loglikColumn(a.loglikTrace, a.N);
  if (OUT_ALPHAOUT < slots)
    plhs[OUT_ALPHAOUT] = classAlphaCells(a.classAlpha, a.NC, a.NT);
  if (OUT_BETAOUT < slots) plhs[OUT_BETAOUT] = betaScalar(a.betaOut);
}

}  // namespace gateway
}  // namespace velmora
