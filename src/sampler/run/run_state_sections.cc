// What each group of the state carries across a stop (the state by
// lifetime in docs/architecture.md): the loop, the guard and the
// generator; every token's topic (the counts follow from them); the class
// vectors, the trace and the traces; the burn-in's scratch that outlives an
// iteration (the joint rule's vectors and the defined step's snapshot, the
// fast form's masks of its written entries, the per-class rule's vectors);
// the samples in the caller's blocks. The minka step's histograms and the
// sweep's packed rows are remade from the counts by every step, and the
// visiting order is drawn again by the set-up. The sparse sampler adds its
// own (sparse/sparse_run_state.h).
#include "sampler/run/run_state_sections.h"

#include <cstdint>

#include "numeric/mersenne_twister.h"
#include "sampler/checkpoint/run_checkpoint.h"
#include "sampler/common/state_shape.h"
#include "sampler/run/sampler_state.h"
#include "sampler/sparse/sparse_run.h"
#include "sampler/sparse/sparse_run_state.h"

namespace velmora {
namespace {

std::size_t sizeOf(long long rows, long long columns) {
  return static_cast<std::size_t>(rows * columns);
}

void captureLoop(const SamplerState& s, RunCheckpoint& out) {
  const LoopState& loop = s.loop;
  out.putValue<std::uint32_t>(section::kLayout, kCheckpointLayoutVersion);
  out.putValue(section::kCorpus, s.fingerprint.corpus);
  out.putValue(section::kConfiguration, s.fingerprint.configuration);
  out.putValue<std::int32_t>(section::kIterationsDone, loop.iterationsDone);
  out.putValue<std::int32_t>(section::kSamplesTaken, loop.samplesTaken);
  out.putValue(section::kBeta, loop.beta);
  out.putValue(section::kNWbeta, loop.NWbeta);
  out.putValue(section::kSweptBeta, loop.sweptBeta);
  out.putValue<std::int32_t>(section::kNextReestimated, loop.nextReestimated ? 1 : 0);
  const std::int32_t guard[3] = {s.guard.alphaEntriesKept, s.guard.firstKeptIteration,
                                 s.guard.alphaStepIteration};
  out.put(section::kGuard, guard, 3);
  out.putValue(section::kGenerator, saveMT());
}

void captureChain(const SamplerState& s, RunCheckpoint& out) {
  const VelmoraCall& call = s.call;
  out.put(section::kTokenTopic, call.tokenTopic, static_cast<std::size_t>(call.ntokens));
  std::vector<double> alpha(sizeOf(call.NC, s.NT));
  for (int c = 0; c < call.NC; ++c)
    for (int t = 0; t < s.NT; ++t) alpha[sizeOf(c, s.NT) + t] = call.classAlpha[c][t];
  out.put(section::kClassAlpha, alpha.data(), alpha.size());
  out.put(section::kLoglikTrace, call.loglikTrace, static_cast<std::size_t>(call.N));
  if (s.hooks.traces.beta != nullptr)
    out.put(section::kBetaTrace, s.hooks.traces.beta, static_cast<std::size_t>(call.N));
  if (s.hooks.traces.alphaTotal != nullptr)
    out.put(section::kAlphaTotalTrace, s.hooks.traces.alphaTotal, sizeOf(call.N, call.NC));
}

void captureBurninScratch(const SamplerState& s, const StateShape& shape, RunCheckpoint& out) {
  const std::size_t NT = static_cast<std::size_t>(s.NT);
  const std::size_t cells = sizeOf(s.call.ND, s.NT);
  if (shape.joint && s.joint.jointAlpha != nullptr) {
    out.put(section::kJointAlpha, s.joint.jointAlpha, NT);
    out.put(section::kJointPrevAlpha, s.joint.prevAlpha, NT);
    out.put(section::kJointPsiPrevAlpha, s.joint.psiPrevAlpha, NT);
    out.put(section::kBlockDenominator, s.joint.blockDenominator,
            static_cast<std::size_t>(s.call.NC));
  }
  if (shape.snapshot && s.joint.docTopicAlpha != nullptr) {
    out.put(section::kDocTopicAlpha, s.joint.docTopicAlpha, cells);
    out.put(section::kPsiDocTopicAlpha, s.joint.psiDocTopicAlpha, cells);
  }
  if (shape.snapshot && s.fastBurnin->storedTopics != nullptr)
    out.put(section::kStoredTopics, s.fastBurnin->storedTopics,
            sizeOf(s.call.ND, storedTopicWords(s.NT)));
  if (shape.perClass && s.perClass.classNumerator != nullptr) {
    out.put(section::kClassNumerator, s.perClass.classNumerator, NT);
    out.put(section::kPerClassPrevAlpha, s.perClass.prevAlpha, NT);
  }
}

// The blocks a host makes as each sample is stored are the host's to keep.
void captureCallerSamples(const SamplerState& s, RunCheckpoint& out) {
  if (s.sampleBlocks.prepare != nullptr) return;
  for (int k = 0; k < s.loop.samplesTaken; ++k) {
    out.put(section::wordSample(k), s.call.wordTopicSamples[k], sizeOf(s.call.NW, s.NT));
    out.put(section::docSample(k), s.call.docTopicSamples[k], sizeOf(s.call.ND, s.NT));
  }
}

// The counts of the restored topics, in place of the set-up's; the
// sparse sampler's call may hold no dense counts.
void recountFromTopics(SamplerState& s) {
  VelmoraCall& call = s.call;
  const int NT = s.NT;
  if (call.wordTopicCount != nullptr)
    for (std::size_t i = 0; i < sizeOf(call.NW, NT); ++i) call.wordTopicCount[i] = 0;
  if (call.docTopicCount != nullptr)
    for (std::size_t i = 0; i < sizeOf(call.ND, NT); ++i) call.docTopicCount[i] = 0;
  for (int t = 0; t < NT; ++t) call.topicCount[t] = 0;
  for (int j = 0; j < call.ntokens; ++j) {
    const int t = call.tokenTopic[j];
    if (call.wordTopicCount != nullptr) call.wordTopicCount[sizeOf(call.tokenWord[j], NT) + t] += 1;
    if (call.docTopicCount != nullptr) call.docTopicCount[sizeOf(call.tokenDoc[j], NT) + t] += 1;
    call.topicCount[t] += 1;
  }
}

void restoreChain(SamplerState& s, const RunCheckpoint& in) {
  VelmoraCall& call = s.call;
  in.get(section::kTokenTopic, call.tokenTopic, static_cast<std::size_t>(call.ntokens));
  recountFromTopics(s);
  std::vector<double> alpha(sizeOf(call.NC, s.NT));
  in.get(section::kClassAlpha, alpha.data(), alpha.size());
  for (int c = 0; c < call.NC; ++c)
    for (int t = 0; t < s.NT; ++t) call.classAlpha[c][t] = alpha[sizeOf(c, s.NT) + t];
  in.get(section::kLoglikTrace, call.loglikTrace, static_cast<std::size_t>(call.N));
  if (s.hooks.traces.beta != nullptr)
    in.get(section::kBetaTrace, s.hooks.traces.beta, static_cast<std::size_t>(call.N));
  if (s.hooks.traces.alphaTotal != nullptr)
    in.get(section::kAlphaTotalTrace, s.hooks.traces.alphaTotal, sizeOf(call.N, call.NC));
}

// A checkpoint of a form without the masks (the reference) gives them from
// the snapshot: an entry is written with a count of 1 or more plus an
// alpha of 0 or more, so a written entry is never 0.0.
void restoreStoredTopics(SamplerState& s, const RunCheckpoint& in) {
  std::uint64_t* mask = s.fastBurnin->storedTopics;
  const int words = storedTopicWords(s.NT);
  if (in.find(section::kStoredTopics) != nullptr) {
    in.get(section::kStoredTopics, mask, sizeOf(s.call.ND, words));
    return;
  }
  for (int d = 0; d < s.call.ND; ++d)
    for (int t = 0; t < s.NT; ++t)
      if (s.joint.docTopicAlpha[sizeOf(d, s.NT) + t] != 0.0)
        mask[sizeOf(d, words) + t / kStoredTopicBits] |= std::uint64_t{1} << (t % kStoredTopicBits);
}

void restoreBurninScratch(SamplerState& s, const StateShape& shape, const RunCheckpoint& in) {
  const std::size_t NT = static_cast<std::size_t>(s.NT);
  const std::size_t cells = sizeOf(s.call.ND, s.NT);
  if (shape.joint) {
    in.get(section::kJointAlpha, s.joint.jointAlpha, NT);
    in.get(section::kJointPrevAlpha, s.joint.prevAlpha, NT);
    in.get(section::kJointPsiPrevAlpha, s.joint.psiPrevAlpha, NT);
    in.get(section::kBlockDenominator, s.joint.blockDenominator,
           static_cast<std::size_t>(s.call.NC));
  }
  if (shape.snapshot) {
    in.get(section::kDocTopicAlpha, s.joint.docTopicAlpha, cells);
    in.get(section::kPsiDocTopicAlpha, s.joint.psiDocTopicAlpha, cells);
    if (s.fastBurnin->storedTopics != nullptr) restoreStoredTopics(s, in);
  }
  if (shape.perClass) {
    in.get(section::kClassNumerator, s.perClass.classNumerator, NT);
    in.get(section::kPerClassPrevAlpha, s.perClass.prevAlpha, NT);
  }
}

void restoreLoop(SamplerState& s, const RunCheckpoint& in) {
  LoopState& loop = s.loop;
  loop.iterationsDone = in.value<std::int32_t>(section::kIterationsDone);
  loop.iteration = loop.iterationsDone;
  loop.samplesTaken = in.value<std::int32_t>(section::kSamplesTaken);
  loop.beta = in.value<double>(section::kBeta);
  loop.NWbeta = in.value<double>(section::kNWbeta);
  loop.sweptBeta = in.value<double>(section::kSweptBeta);
  loop.nextReestimated = in.value<std::int32_t>(section::kNextReestimated) != 0;
  std::int32_t guard[3];
  in.get(section::kGuard, guard, 3);
  s.guard.alphaEntriesKept = guard[0];
  s.guard.firstKeptIteration = guard[1];
  s.guard.alphaStepIteration = guard[2];
  restoreMT(in.value<GeneratorState>(section::kGenerator));
}

void restoreCallerSamples(SamplerState& s, const RunCheckpoint& in) {
  if (s.sampleBlocks.prepare != nullptr) return;
  for (int k = 0; k < s.loop.samplesTaken; ++k) {
    in.get(section::wordSample(k), s.call.wordTopicSamples[k], sizeOf(s.call.NW, s.NT));
    in.get(section::docSample(k), s.call.docTopicSamples[k], sizeOf(s.call.ND, s.NT));
  }
}

}  // namespace

void captureRunState(const SamplerState& s, RunCheckpoint& checkpoint) {
  const StateShape shape = stateShape(s.call, s.options, s.loop.iterationsDone);
  captureLoop(s, checkpoint);
  captureChain(s, checkpoint);
  captureBurninScratch(s, shape, checkpoint);
  captureCallerSamples(s, checkpoint);
  if (s.options.sampler == Sampler::kSparse) captureSparseRunState(s, checkpoint);
}

void restoreRunState(SamplerState& s, const RunCheckpoint& checkpoint) {
  restoreLoop(s, checkpoint);
  const StateShape shape = stateShape(s.call, s.options, s.loop.iterationsDone);
  restoreChain(s, checkpoint);
  restoreBurninScratch(s, shape, checkpoint);
  restoreCallerSamples(s, checkpoint);
  if (s.options.sampler == Sampler::kSparse) restoreSparseRunState(s, checkpoint);
}

RunCheckpoint captureCheckpoint(const IterationView& view) {
  RunCheckpoint checkpoint;
  const SamplerState& s = *view.run;
  if (!takesWholeState(s)) {
    sendSparseRunState(s);
    return checkpoint;
  }
  captureRunState(s, checkpoint);
  const CheckpointHooks& hooks = s.hooks.checkpoints;
  if (hooks.addSections != nullptr) hooks.addSections(hooks.context, view, checkpoint);
  return checkpoint;
}

int checkpointIterationsDone(const RunCheckpoint& checkpoint) {
  return checkpoint.value<std::int32_t>(section::kIterationsDone);
}

int checkpointSamplesTaken(const RunCheckpoint& checkpoint) {
  return checkpoint.value<std::int32_t>(section::kSamplesTaken);
}

}  // namespace velmora
