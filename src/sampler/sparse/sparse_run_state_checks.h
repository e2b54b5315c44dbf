// What a checkpoint must hold for the sparse sampler to take it up
// (sparse_run_state.h): the checks findResumeError makes beyond the run's
// own, each a reason in words or an empty string.
#pragma once

#include <string>

namespace velmora {

struct RunCheckpoint;
struct SamplerOptions;
struct VelmoraCall;

// Where the checkpoint was written by another sampler, or by the sparse
// sampler with other partitions, than this run's: which, in words.
std::string findSamplerMismatch(const SamplerOptions& options, const RunCheckpoint& checkpoint);

// For a sparse run, once the run's own sections have passed: every
// token's topic open to its document's class; and where iterations
// remain, each shard's stream (not all zeros) and each word's and each
// document's list order holding exactly its non-zero topics, once each,
// a word's by count, largest first, as its list keeps them.
std::string findSparseStateError(const VelmoraCall& call, const SamplerOptions& options,
                                 const RunCheckpoint& checkpoint, int iterationsDone,
                                 int totalIterations);

}  // namespace velmora
