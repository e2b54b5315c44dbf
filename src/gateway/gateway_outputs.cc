#include "gateway/gateway_outputs.h"

#include <cstddef>

#include "gateway/argument_positions.h"

namespace velmora {
namespace gateway {
namespace {

mxArray* newMatrix(int rows, int columns) {
  return mxCreateDoubleMatrix(static_cast<mwSize>(rows),
                              static_cast<mwSize>(columns), mxREAL);
}

// Row r, topic t sits at r*NT + t in the sample and at t*rows + r in
// MATLAB's storage.
mxArray* sampleMatrix(const double* sample, int rows, int NT) {
  mxArray* matrix = newMatrix(rows, NT);
  double* data = mxGetPr(matrix);
  for (int t = 0; t < NT; ++t)
    for (int r = 0; r < rows; ++r)
      data[static_cast<std::size_t>(t) * rows + r] =
          sample[static_cast<std::size_t>(r) * NT + t];
  return matrix;
}

// An NS-by-1 cell array of rows-by-NT matrices; 0-by-1 when NS is 0.
mxArray* sampleCells(double* const* samples, int NS, int rows, int NT) {
  mxArray* cells = mxCreateCellMatrix(static_cast<mwSize>(NS), 1);
  for (int s = 0; s < NS; ++s)
    mxSetCell(cells, static_cast<mwIndex>(s),
              sampleMatrix(samples[s], rows, NT));
  return cells;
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

void writeResults(int nlhs, mxArray* plhs[], const SamplerArguments& a) {
  const int slots = nlhs > 1 ? nlhs : 1;
  if (OUT_PHI < slots)
    plhs[OUT_PHI] = sampleCells(a.wordTopicSamples, a.NS, a.NW, a.NT);
  if (OUT_THETA < slots)
    plhs[OUT_THETA] = sampleCells(a.docTopicSamples, a.NS, a.ND, a.NT);
  if (OUT_LOGLIK < slots) plhs[OUT_LOGLIK] = loglikColumn(a.loglikTrace, a.N);
  if (OUT_ALPHAOUT < slots)
    plhs[OUT_ALPHAOUT] = classAlphaCells(a.classAlpha, a.NC, a.NT);
  if (OUT_BETAOUT < slots) plhs[OUT_BETAOUT] = betaScalar(a.betaOut);
}

}  // namespace gateway
}  // namespace velmora
