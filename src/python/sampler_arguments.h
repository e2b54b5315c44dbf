// The sampler's choice and the burn-in's re-estimation schedule, from the
// arguments of velmora._velmora.fit to SamplerOptions: the names Python
// passes, and the combinations the tool refuses too (the exact sampler's
// burn-in on 1 to 8 threads and without partitions; the sparse sampler's
// sweep on at most its partitions' threads, and the minka step only), in
// Python's own names (ValueError). What lies outside the sampler's domain
// otherwise, findInputError says.
#pragma once

#include <optional>
#include <string>

#include "sampler/api/velmora.h"

namespace velmora::python {

struct SamplerArguments {
  std::string sampler;            // "exact" or "sparse"
  int threads;                    // 0: the run chooses
  std::optional<int> partitions;  // the sparse sampler's; none: its default
  // None: the alpha step's default for a burn-in of N iterations (the
  // minka step's schedule, or before every sweep), as velmora fit has it.
  std::optional<int> optimizeAfter;
  std::optional<int> optimizeEvery;
};

// Sets the sampler, its threads and partitions and the schedule of a
// burn-in of N iterations in options, whose alphaStep and reestimateAlpha
// are already set; raises ValueError naming the argument that is wrong.
void applySamplerArguments(const SamplerArguments& arguments, int N, SamplerOptions& options);

}  // namespace velmora::python
