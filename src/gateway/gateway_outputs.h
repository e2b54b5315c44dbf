// The output step: the sampler's results as the call's five MATLAB
// arrays, real doubles throughout. Each sample's matrices are created when
// the sampler is about to store that sample (none is held through the
// burn-in), and the sampler writes the sample straight into them in
// MATLAB's column-major order (word or document r, topic t at t*rows + r),
// so no second copy of the samples is ever held.
#pragma once

#include "gateway/gateway_inputs.h"
#include "mex.h"
#include "sampler/api/velmora.h"

namespace velmora {
namespace gateway {

// The PHI and THETA cell arrays, NS-by-1 (0-by-1 when NS is 0), of
// NW-by-NT and ND-by-NT matrices; null where the call asked for no such
// result, whose samples then all go to one block of the host's.
struct SampleResults {
  mxArray* PHI;
  mxArray* THETA;
  GatewayCall* gateway;
  double* wordScratch;  // NW*NT, made at the first sample, if PHI is null
  double* docScratch;   // ND*NT, made at the first sample, if THETA is null
};

// Creates the cell arrays the call hands back and the sampler's arrays of
// sample pointers, which the source below fills.
SampleResults prepareSampleResults(int nlhs, GatewayCall& gateway);

// The sampler's source of sample blocks: sample k's matrices in cell k.
// The results must outlive the run.
SampleBlockSource sampleBlockSource(SampleResults& results);

// Fills only the result slots MATLAB provides: max(nlhs, 1); the cells of
// samples never stored get zero matrices.
void writeResults(int nlhs, mxArray* plhs[], const SampleResults& samples,
                  const GatewayCall& gateway);

}  // namespace gateway
}  // namespace velmora
