// The sparse sampler as a run's steps (Sampler::kSparse): its scratch, a
// group of its own in the run's state, and the entry of the step table
// (run/sampler_steps.cc) that sweeps with it and takes the burn-in's steps
// from its lists.
//
// Everything here is rebuilt from the tokens' topics: the lists, the topic
// totals and the burn-in's histograms, all but the order of the lists'
// entries. What a run holds beyond the topics, alpha and beta is that
// order, each shard's random stream (PartitionedTopics::streams, P
// xoshiro256** states of four 64-bit words) and the tokens' order within
// the partitions, which follows from the corpus and P; a checkpoint
// carries the first two (sparse_run_state.h).
#pragma once

#include <cstdint>

#include "sampler/api/velmora.h"
#include "sampler/sparse/corpus_view.h"
#include "sampler/sparse/sparse_burnin.h"
#include "sampler/sparse/sparse_sampler.h"
#include "sampler/sparse/token_blocks.h"

namespace velmora {

struct SamplerState;

// Made by the entry's set-up; the burn-in's part given back as the burn-in
// ends, the sweep's after the last sweep. The kernel's own arrays come from
// the host through its create and release functions.
struct SparseRunScratch {
  CorpusView view;         // over the call's arrays and the run's layout
  TokenBlocks tokenBlocks;  // the partitions and the tokens' order in them
  SparseSampler sampler;
  bool samplerMade = false;
  // Spread over processes: whether every token's topic of the last sweep
  // has gone to shard 0's process, into the call's topics.
  bool stateGathered = false;
  SparseBurnin burnin;     // for the burn-in
  bool burninMade = false;
};

// Whether this process holds, or can be given, the whole state: shard 0's
// process of a run spread over several (the one that writes the results
// and the checkpoints), or the only process.
bool takesWholeState(const SamplerState& s);

// The threads a run with these options sweeps on: options.threads, or
// where it is 0 the smaller of the partitions, the processor's threads and
// one for every kTokensPerSweepThread tokens (at least one), below which a
// thread's share of a round costs less than waking it.
inline constexpr long long kTokensPerSweepThread = 50000;
int sparseSweepThreads(const SamplerOptions& options, long long ntokens);

// The entry's steps.
void setUpSparseRun(SamplerState& s);
// The run's sampler made (again) from the call's topics on the run's
// threads, its streams from seed; the burn-in's part made (again) from
// the sampler's lists and the call's alpha.
void makeSparseRunSampler(SamplerState& s, std::uint64_t seed);
void makeSparseRunBurnin(SamplerState& s);
void releaseSparseRunBurnin(SamplerState& s);
// The topics and the dense counts copied into the call's arrays, then the
// sampler given back.
void releaseSparseRunSweep(SamplerState& s);
void sweepSparse(SamplerState& s);
void updateAlphaSparse(SamplerState& s);
double updateBetaSparse(const SamplerState& s);
double wordLoglikSparse(const SamplerState& s);

}  // namespace velmora
