// The call's optional 14th input, OPTIONS: a scalar struct whose fields
// choose what the 13-argument call leaves at the MATLAB function's own
// behaviour. Every field may be left out:
//   alphaStep   'defined' (the MATLAB function's step, bit for bit; the
//               exact sampler's default) or 'minka' (Minka's fixed point
//               from the non-zero counts, which does not diverge; the
//               sparse sampler's default and its only step)
//   sampler     'exact' (the default: the defined run) or 'sparse' (the
//               sparse sampler: the same model, its own random streams)
//   threads     the run's threads, a whole number: the exact sampler's
//               burn-in alpha step (1 to 8), the sparse sampler's sweep
//               (1 to partitions); by default the run chooses. The results
//               are the same for any number.
//   partitions  the sparse sampler's partitions, 1 to 256 (default 8), on
//               which its results depend
//   quiet       true: no banner, progress or sample lines printed
// The 14th input is OPTIONS only when it is a struct; an input of any
// other class there is ignored, as is every input after the 14th, as the
// 13-argument call ignores the inputs after its own.
#pragma once

#include <cstddef>

#include "mex.h"
#include "sampler/api/velmora.h"

namespace velmora {
namespace gateway {

struct GatewayOptions {
  AlphaStep alphaStep = AlphaStep::kDefined;
  Sampler sampler = Sampler::kExact;
  int threads = 0;  // 0: the run chooses
  int partitions = domain::kDefaultPartitions;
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
