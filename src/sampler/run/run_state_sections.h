// The core's sections of a checkpoint: what each group of the run's state
// (sampler_state.h) must carry across a stop for the run to go on with the
// same bits. The fingerprint that ties a checkpoint to its call is
// common/run_fingerprint.h.
#pragma once

namespace velmora {

struct RunCheckpoint;
struct SamplerState;

// Every section of the state after the iteration just done.
void captureRunState(const SamplerState& s, RunCheckpoint& checkpoint);

// A set-up run brought to the checkpoint's state: the next iteration is
// the checkpoint's. The checkpoint has passed findResumeError.
void restoreRunState(SamplerState& s, const RunCheckpoint& checkpoint);

}  // namespace velmora
