// The sparse sampler's part of a run's checkpoint. Beyond the tokens'
// topics, alpha and beta (the run's own sections), its bits follow each
// shard's stream and the order of the entries of each word's and each
// document's count list (a word's equal counts, a document's every count,
// stand in the order their history left them). The partitions and the
// tokens' order within them follow from the corpus and P; the lists, the
// totals and the burn-in's histograms from the topics; so the sections
// take O(P + non-zero counts), and none depends on the sweep's threads.
// Spread over processes, what the sections hold is gathered to shard 0's
// process (checkpoint_gathering.h), which alone makes the checkpoint.
#pragma once

namespace velmora {

struct RunCheckpoint;
struct SamplerState;

// The partitions, the topics as the lists hold them (the call's are
// written at stored samples only), the streams and the lists' orders,
// after the run's own sections. A sampler given back after the last sweep
// writes no streams or orders: the run's results follow from its topics.
void captureSparseRunState(const SamplerState& s, RunCheckpoint& checkpoint);

// On every process but shard 0's (sparse_run.h: takesWholeState), in
// place of the capture and at the same iteration: its part of the state
// sent to shard 0's process.
void sendSparseRunState(const SamplerState& s);

// After the run's own sections are restored (and the checks of
// sparse_run_state_checks.h have passed): the sampler made afresh from the
// restored topics, for this run's threads, its streams and its lists'
// orders those of the checkpoint where iterations remain, and the
// burn-in's part made afresh from the topics and the restored alpha.
void restoreSparseRunState(SamplerState& s, const RunCheckpoint& checkpoint);

}  // namespace velmora
