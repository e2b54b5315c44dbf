// The core's sections of a checkpoint: what each group of the run's state
// (sampler_state.h) must carry across a stop for the run to go on with the
// same bits, and the fingerprint that ties a checkpoint to its call.
#pragma once

#include <cstdint>

namespace velmora {

struct RunCheckpoint;
struct SamplerOptions;
struct SamplerState;
struct VelmoraCall;

// The corpus (sizes, tokens, classes) and the configuration (topics,
// priors, schedule, the options that change bits, and the generator's
// state as the run starts, which stands for the seed).
struct RunFingerprint {
  std::uint64_t corpus = 0;
  std::uint64_t configuration = 0;
};
RunFingerprint fingerprintRun(const VelmoraCall& call, const SamplerOptions& options);

// Every section of the state after the iteration just done.
void captureRunState(const SamplerState& s, RunCheckpoint& checkpoint);

// A set-up run brought to the checkpoint's state: the next iteration is
// the checkpoint's. The checkpoint has passed findResumeError.
void restoreRunState(SamplerState& s, const RunCheckpoint& checkpoint);

}  // namespace velmora
