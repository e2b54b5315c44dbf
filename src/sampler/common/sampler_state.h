// The state one run shares among its steps, grouped by lifetime:
// - the caller's record and the run's options, for the whole call;
// - the topic layout derived from them at set-up, for the whole run;
// - the alpha rule's scratch, for the burn-in;
// - each engine's own scratch, held through engine_scratch.h: the minka
//   step's, for the burn-in (minka/minka_scratch.h); the fast kernels':
//   the sweep's, until the last sweep, and the burn-in steps', for the
//   burn-in (fast/fast_scratch.h); the sparse sampler's, likewise
//   (sparse/sparse_run.h), and the rows of counts each of its samples is
//   made from (sparse/sample_count_rows.h);
// - what the alpha step's guard did, and the loop's own variables.
// Each group of scratch takes its blocks from the host through its own
// HostBlocks and gives them back at once (host/host_blocks.h); the loop
// releases each group where its lifetime ends (run_iterations.cc).
//
// An engine includes this header and its own scratch's; the run's code,
// which reaches every engine's, includes run/sampler_state.h.
#pragma once

#include "host/host_blocks.h"
#include "sampler/api/velmora.h"
#include "sampler/common/engine_scratch.h"
#include "sampler/common/run_fingerprint.h"
#include "sampler/common/step_table.h"

namespace velmora {

// The joint block rule's scratch, under either alpha step.
struct JointRuleScratch {
  HostBlocks blocks;
  double* jointAlpha = nullptr;        // NT: each block from the class that owns it
  double* prevAlpha = nullptr;         // NT: jointAlpha before the step
  double* psiPrevAlpha = nullptr;      // NT
  double* blockDenominator = nullptr;  // NC
  // The defined step's snapshot of the document-topic counts plus alpha,
  // and its digamma, each entry refreshed only where a count is positive
  // (null under the minka step).
  double* docTopicAlpha = nullptr;     // ND*NT
  double* psiDocTopicAlpha = nullptr;  // ND*NT
};

// The per-class rule's scratch, under the defined alpha step.
struct PerClassRuleScratch {
  HostBlocks blocks;
  double* classNumerator = nullptr;  // NT
  double* prevAlpha = nullptr;       // NT: the class's vector before the step
};

// What the alpha step's guard did: entries kept at their previous value,
// and the first burn-in iteration where one was (-1: none).
struct AlphaGuardRecord {
  int alphaEntriesKept = 0;
  int firstKeptIteration = -1;
  int alphaStepIteration = 0;  // the burn-in iteration the running alpha step belongs to
};

struct LoopState {
  int totalIterations = 0;  // N + NS*LAG
  int iteration = 0;
  int samplesTaken = 0;
  double beta = 0.0;
  double NWbeta = 0.0;  // NW * beta, recomputed where the loop says
  // Whether the burn-in iteration before made this one's re-estimation.
  bool nextReestimated = false;
  // The beta this iteration's sweep used, for the observer.
  double sweptBeta = 0.0;
  int iterationsDone = 0;
  bool stopped = false;  // by the observer or an interrupt
  bool interrupted = false;  // by an interrupt (hostInterrupted)
};

struct SamplerState {
  // The caller's record: sizes, parameters and arrays (velmora.h), the
  // options and, where the host makes each sample's blocks as it is
  // stored, their source.
  VelmoraCall call;
  SamplerOptions options;
  SampleBlockSource sampleBlocks;
  RunHooks hooks;  // the observer and the traces
  // The steps, resolved from the options at set-up (run/sampler_steps.h).
  SamplerSteps steps;

  // The topic layout, for the whole run: block c ends (exclusive) at
  // classTopicEnd[c].
  HostBlocks layoutBlocks;
  int NT = 0;  // the sum of call.classTopics
  int* classTopicEnd = nullptr;  // NC

  // For the burn-in.
  JointRuleScratch joint;        // under the joint rule
  PerClassRuleScratch perClass;  // under the per-class rule's defined step
  EngineScratch<MinkaScratch> minka = newMinkaScratch();                 // under the minka step
  EngineScratch<FastBurninScratch> fastBurnin = newFastBurninScratch();  // under the fast kernels

  // Until the last sweep, under the fast kernels.
  EngineScratch<FastSweepScratch> fastSweep = newFastSweepScratch();

  // The sparse sampler's lists and streams, until the last sweep, and its
  // burn-in steps' histograms, for the burn-in (sparse/sparse_run.h).
  EngineScratch<SparseRunScratch> sparse = newSparseRunScratch();
  // Under the sparse sampler, the counts of the sample about to be stored:
  // made by the sweep before it, given back once it is stored.
  EngineScratch<SampleCountRows> sampleRows = newSampleCountRows();

  AlphaGuardRecord guard;
  LoopState loop;
  // Where checkpoints are enabled: the call's, taken as the run starts.
  RunFingerprint fingerprint;
};

// Whether the run keeps the defined alpha step's scratch: the document-topic
// snapshot and, for the fast form, its masks and parts.
inline bool usesDefinedAlphaScratch(const SamplerState& s) {
  return s.options.reestimateAlpha && s.options.alphaStep == AlphaStep::kDefined;
}

}  // namespace velmora
