// The call's optional 14th input, OPTIONS: a scalar struct whose fields
// choose what the 13-argument call leaves at the MATLAB function's own
// behaviour. Its fields are the table of run options' entries that the MEX
// function takes (sampler, alphaStep, partitions, threads: see
// docs/options.md), checked by the table's one check and given the defined
// call's defaults (the exact sampler, the defined step; the minka step
// with the sparse sampler), and the gateway's own:
//   quiet       true: no banner, progress or sample lines printed
// The 14th input is OPTIONS only when it is a struct; an input of any
// other class there is ignored, as is every input after the 14th, as the
// 13-argument call ignores the inputs after its own.
#pragma once

#include <cstddef>

#include "mex.h"
#include "sampler/api/run_option_values.h"

namespace velmora {
namespace gateway {

struct GatewayOptions {
  RunSettings run;
  bool quiet = false;
};

// Whether the call's 14th input is a struct, and so OPTIONS.
bool hasOptions(int nrhs, const mxArray* const prhs[]);

// Whether OPTIONS is unusable; if so, the message goes into text.
bool findOptionsProblem(const mxArray* options, char* text, std::size_t size);

// The options of a checked call: its OPTIONS if it has them.
GatewayOptions readOptions(int nrhs, const mxArray* const prhs[]);

// The options a run of the core takes for them.
SamplerOptions samplerOptionsOf(const GatewayOptions& chosen);

}  // namespace gateway
}  // namespace velmora
