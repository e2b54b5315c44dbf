// The call's optional 14th input, OPTIONS: a scalar struct whose fields
// choose what the 13-argument call leaves at the MATLAB function's own
// behaviour. Today one field:
//   alphaStep  'defined' (the default: the MATLAB function's step, bit for
//              bit) or 'minka' (Minka's fixed point from the non-zero
//              counts, which does not diverge)
#pragma once

#include <cstddef>

#include "mex.h"
#include "sampler/api/velmora.h"

namespace velmora {
namespace gateway {

struct GatewayOptions {
  AlphaStep alphaStep = AlphaStep::kDefined;
};

// Whether OPTIONS is unusable; if so, the message goes into text.
bool findOptionsProblem(const mxArray* options, char* text, std::size_t size);

// The options of a checked call: its OPTIONS input if it has one.
GatewayOptions readOptions(int nrhs, const mxArray* const prhs[]);

}  // namespace gateway
}  // namespace velmora
