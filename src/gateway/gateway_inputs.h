// The input step: the thirteen inputs of a checked call turned into the
// sampler's call record. MATLAB's 1-based numbers (doubles, or singles
// and integers taken as the doubles they equal: index_arrays.h) become
// 0-based ints (truncated toward zero, then 1 subtracted); every array the
// sampler fills comes zero-filled from the host's allocator, which
// reclaims it when the call returns.
#pragma once

#include "mex.h"
#include "sampler/api/velmora.h"

namespace velmora {
namespace gateway {

// The call record the sampler runs on (velmora.h), plus the NT and the
// SEED that the banner and the results need. Plain storage only: an error
// exit may leave the gateway without running destructors.
struct GatewayCall {
  VelmoraCall call;  // every array from the host, sample blocks aside
  int NT;
  int SEED;  // as truncated, before it becomes the generator's seed
};

// Reads the sizes, the class topics, the class alpha vectors and the run
// parameters. The host must be installed and the call checked.
GatewayCall readInputs(const mxArray* const prhs[]);

// Obtains the rest of the working storage (the samples aside: see the
// output step) and converts the tokens and the document classes.
void prepareWorkingStorage(const mxArray* const prhs[], GatewayCall& gateway);

}  // namespace gateway
}  // namespace velmora
