// The fingerprint that ties a checkpoint to its call: the corpus (sizes,
// tokens, classes) and the configuration (topics, priors, schedule, the
// options that change bits, and the generator's state as the run starts,
// which stands for the seed).
#pragma once

#include <cstdint>

namespace velmora {

struct SamplerOptions;
struct VelmoraCall;

struct RunFingerprint {
  std::uint64_t corpus = 0;
  std::uint64_t configuration = 0;
};
RunFingerprint fingerprintRun(const VelmoraCall& call, const SamplerOptions& options);

}  // namespace velmora
