// The output step: the sampler's results as the call's five MATLAB
// arrays, real doubles throughout. The sample matrices are created before
// the run and the sampler writes each sample straight into its matrix in
// MATLAB's column-major order (word or document r, topic t at t*rows + r),
// so no second copy of the samples is ever held.
#pragma once

#include "gateway/gateway_inputs.h"
#include "mex.h"

namespace velmora {
namespace gateway {

// The PHI and THETA cell arrays, NS-by-1 (0-by-1 when NS is 0), of
// NW-by-NT and ND-by-NT matrices; null where the call asked for no such
// result, whose samples then go to blocks of the host's.
struct SampleResults {
  mxArray* PHI;
  mxArray* THETA;
};

// Creates the sample matrices the call hands back and points the
// sampler's sample arrays at them (or at zero-filled blocks of the host's
// for a result that is not asked for).
SampleResults prepareSampleResults(int nlhs, SamplerArguments& arguments);

// Fills only the result slots MATLAB provides: max(nlhs, 1).
void writeResults(int nlhs, mxArray* plhs[], const SampleResults& samples,
                  const SamplerArguments& arguments);

}  // namespace gateway
}  // namespace velmora
