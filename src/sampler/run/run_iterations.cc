#include "sampler/run/run_iterations.h"

#include <system_error>
#include <thread>

#include "host/host_blocks.h"
#include "sampler/fast/burnin_fast.h"
#include "sampler/minka/minka_step.h"
#include "sampler/reference/reference_steps.h"
#include "sampler/run/progress.h"
#include "sampler/run/sampler_state.h"
#include "sampler/run/sampler_steps.h"
#include "sampler/run/store_sample.h"

namespace velmora {
namespace {

// Alpha re-estimated by the run's step and rule, where the run asks.
void reestimateAlpha(SamplerState& s) {
  if (!s.options.reestimateAlpha) return;
  if (s.options.alphaStep == AlphaStep::kMinka)
    updateAlphaMinka(s);
  else if (s.options.alphaRule == AlphaRule::kJointBlocks)
    updateAlpha(s);
  else
    updateAlphaPerClass(s);
}

double reestimatedBeta(const SamplerState& s) {
  return s.options.reestimateBeta ? updateBeta(s) : s.loop.beta;
}

// The sweep, and after the last one the sweep's scratch released.
void sweepOnce(SamplerState& s) {
  sweep(s);
  if (s.loop.iteration == s.loop.totalIterations - 1) releaseSweepScratch(s);
}

}  // namespace

void reestimateAlphaAndBeta(SamplerState& s) {
  s.guard.alphaStepIteration = s.loop.iteration;
  reestimateAlpha(s);
  s.loop.beta = reestimatedBeta(s);
  s.loop.NWbeta = static_cast<double>(s.call.NW) * s.loop.beta;
}

// wordLoglik and updateBeta each on a thread of its own beside the alpha
// step: the same functions on the same values, so the same bits.
double loglikBesideNextReestimation(SamplerState& s) {
  double loglik = 0.0;
  double nextBeta = 0.0;
  auto loglikStep = [&s, &loglik] { loglik = wordLoglik(s); };
  auto betaStep = [&s, &nextBeta] { nextBeta = reestimatedBeta(s); };
  std::thread loglikThread, betaThread;
  s.guard.alphaStepIteration = s.loop.iteration + 1;
  try {
    loglikThread = std::thread(loglikStep);
    betaThread = std::thread(betaStep);
  } catch (const std::system_error&) {
    // A step whose thread did not start runs below on this one.
  }
  reestimateAlpha(s);
  if (loglikThread.joinable()) loglikThread.join(); else loglikStep();
  if (betaThread.joinable()) betaThread.join(); else betaStep();
  s.loop.beta = nextBeta;
  s.loop.NWbeta = static_cast<double>(s.call.NW) * s.loop.beta;
  return loglik;
}

// A report shows this iteration's alpha and beta, so an iteration that
// reports takes its steps one after the other; so does every iteration
// where doubles are evaluated wider (x87), where the bits of NW*beta depend
// on whether beta went through memory first.
void runBurninIteration(SamplerState& s) {
  LoopState& loop = s.loop;
  loop.NWbeta = static_cast<double>(s.call.NW) * loop.beta;
  if (!loop.nextReestimated) reestimateAlphaAndBeta(s);
  loop.nextReestimated = false;
  sweepOnce(s);
  const bool nextIsBurnin =
      loop.iteration + 1 < s.call.N && loop.iteration + 1 < loop.totalIterations;
  const bool overlap = nextIsBurnin && s.options.kernel == Kernel::kFast && !kWiderEvaluation &&
                       !burninProgressDue(loop.iteration);
  double loglik;
  if (overlap) {
    loglik = loglikBesideNextReestimation(s);
    loop.nextReestimated = true;
  } else {
    loglik = wordLoglik(s);
  }
  s.call.loglikTrace[loop.iteration] = loglik;
  printBurninProgress(s, loop.iteration, loglik);
}

void runSamplingIteration(SamplerState& s) {
  s.loop.NWbeta = static_cast<double>(s.call.NW) * s.loop.beta;
  sweepOnce(s);
  if (s.loop.iteration % s.call.LAG == 0) storeSample(s);
}

// Both phases go by the absolute iteration number: a sample is stored at
// every multiple of LAG from N on.
void runIterations(SamplerState& s) {
  LoopState& loop = s.loop;
  for (loop.iteration = 0; loop.iteration < loop.totalIterations; ++loop.iteration) {
    if (loop.iteration == s.call.N) releaseBurninScratch(s);
    if (loop.iteration < s.call.N)
      runBurninIteration(s);
    else
      runSamplingIteration(s);
  }
  releaseRunScratch(s);
}

void releaseBurninScratch(SamplerState& s) {
  releaseGroup(s.joint);
  releaseGroup(s.perClass);
  releaseGroup(s.minka);
  releaseGroup(s.fastBurnin);
}

void releaseSweepScratch(SamplerState& s) { releaseGroup(s.fastSweep); }

void releaseRunScratch(SamplerState& s) {
  releaseBurninScratch(s);
  releaseSweepScratch(s);
  s.layoutBlocks.release();
  s.classTopicEnd = nullptr;
}

}  // namespace velmora
