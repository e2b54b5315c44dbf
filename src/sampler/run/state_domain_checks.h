// The values of a checkpoint's loop and chain sections, each in the range
// the run can hold: what a checksum that is valid cannot vouch for. The
// sizes have been checked before (resume_checks.cc).
#pragma once

#include <string>

#include "sampler/api/velmora.h"
#include "sampler/checkpoint/run_checkpoint.h"
#include "sampler/common/state_shape.h"

namespace velmora {

// What is wrong with the first value out of its range, or "".
std::string findStateDomainError(const VelmoraCall& call, const SamplerOptions& options,
                                 const RunCheckpoint& in, const StateShape& shape, int done);

}  // namespace velmora
