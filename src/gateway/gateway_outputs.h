// The output step: the sampler's results as the call's five MATLAB
// arrays, real doubles throughout. The sampler's matrices are flat and
// row-major; MATLAB's are column-major, so each sample is transposed in
// storage while keeping words (or documents) down the rows and topics
// across the columns.
#pragma once

#include "gateway/gateway_inputs.h"
#include "mex.h"

namespace velmora {
namespace gateway {

// Fills only the result slots MATLAB provides: max(nlhs, 1).
void writeResults(int nlhs, mxArray* plhs[], const SamplerArguments& arguments);

}  // namespace gateway
}  // namespace velmora
