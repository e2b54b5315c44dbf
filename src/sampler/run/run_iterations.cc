#include "sampler/run/run_iterations.h"

#include <cmath>
#include <system_error>
#include <thread>

#include "host/host.h"
#include "host/host_blocks.h"
#include "sampler/run/progress.h"
#include "sampler/run/sampler_state.h"
#include "sampler/run/sampler_steps.h"
#include "sampler/run/store_sample.h"

namespace velmora {
namespace {

// The sweep, and after the last one the sweep's scratch released.
void sweepOnce(SamplerState& s) {
  s.steps.sweep(s);
  if (s.loop.iteration == s.loop.totalIterations - 1) releaseSweepScratch(s);
}

// The priors burn-in iteration i's sweep will use, into the traces.
void tracePriors(SamplerState& s, int i) {
  const RunTraces& traces = s.hooks.traces;
  if (i >= s.call.N) return;
  if (traces.beta != nullptr) traces.beta[i] = s.loop.beta;
  if (traces.alphaTotal == nullptr) return;
  for (int c = 0; c < s.call.NC; ++c) {
    double total = 0.0;
    for (int t = 0; t < s.NT; ++t) total += s.call.classAlpha[c][t];
    traces.alphaTotal[static_cast<long long>(i) * s.call.NC + c] = total;
  }
}

// Whether the observer lets the run go on after this iteration.
bool observerLetsGoOn(SamplerState& s, double loglik) {
  const RunObserver& observer = s.hooks.observer;
  if (observer.afterIteration == nullptr) return true;
  const LoopState& loop = s.loop;
  const IterationView view{loop.iteration,    loop.totalIterations, s.call.N,
                           loop.samplesTaken, loglik,               loop.sweptBeta,
                           s.call.classAlpha, loop.nextReestimated, s.call.NC,
                           s.NT,              &s};
  return observer.afterIteration(observer.context, view);
}

}  // namespace

bool reestimatesBefore(const SamplerOptions& options, int iteration) {
  const int after = options.optimizeAfter;
  return iteration >= after && (iteration - after) % options.optimizeEvery == 0;
}

// Where the schedule skips an iteration, alpha and beta stay as they are.
void reestimateAlphaAndBeta(SamplerState& s) {
  if (reestimatesBefore(s.options, s.loop.iteration)) {
    s.guard.alphaStepIteration = s.loop.iteration;
    s.steps.alphaStep(s);
    s.loop.beta = s.steps.betaStep(s);
    s.loop.NWbeta = static_cast<double>(s.call.NW) * s.loop.beta;
  }
  tracePriors(s, s.loop.iteration);
}

// The log-likelihood and the beta step each on a thread of its own beside
// the alpha step: the same functions on the same values, so the same bits.
double loglikBesideNextReestimation(SamplerState& s) {
  double loglik = 0.0;
  double nextBeta = 0.0;
  auto loglikStep = [&s, &loglik] { loglik = s.steps.wordLoglik(s); };
  auto betaStep = [&s, &nextBeta] { nextBeta = s.steps.betaStep(s); };
  std::thread loglikThread, betaThread;
  s.guard.alphaStepIteration = s.loop.iteration + 1;
  try {
    loglikThread = std::thread(loglikStep);
    betaThread = std::thread(betaStep);
  } catch (const std::system_error&) {
    // A step whose thread did not start runs below on this one.
  }
  s.steps.alphaStep(s);
  if (loglikThread.joinable()) loglikThread.join(); else loglikStep();
  if (betaThread.joinable()) betaThread.join(); else betaStep();
  s.loop.beta = nextBeta;
  s.loop.NWbeta = static_cast<double>(s.call.NW) * s.loop.beta;
  tracePriors(s, s.loop.iteration + 1);
  return loglik;
}

// A report shows this iteration's alpha and beta, so an iteration that
// reports takes its steps one after the other, as does one before an
// iteration the schedule does not re-estimate at; so does every iteration of
// a form that does not overlap them: the reference, which is also the only
// form where doubles are evaluated wider (x87), where the bits of NW*beta
// depend on whether beta went through memory first.
double runBurninIteration(SamplerState& s) {
  LoopState& loop = s.loop;
  loop.NWbeta = static_cast<double>(s.call.NW) * loop.beta;
  if (!loop.nextReestimated) reestimateAlphaAndBeta(s);
  loop.nextReestimated = false;
  loop.sweptBeta = loop.beta;
  sweepOnce(s);
  const bool nextIsBurnin =
      loop.iteration + 1 < s.call.N && loop.iteration + 1 < loop.totalIterations;
  const bool overlap = nextIsBurnin && s.steps.overlapsBurnin &&
                       !burninProgressDue(loop.iteration) &&
                       reestimatesBefore(s.options, loop.iteration + 1);
  double loglik;
  if (overlap) {
    loglik = loglikBesideNextReestimation(s);
    loop.nextReestimated = true;
  } else {
    loglik = s.steps.wordLoglik(s);
  }
  s.call.loglikTrace[loop.iteration] = loglik;
  printBurninProgress(s, loop.iteration, loglik);
  return loglik;
}

void runSamplingIteration(SamplerState& s) {
  s.loop.NWbeta = static_cast<double>(s.call.NW) * s.loop.beta;
  s.loop.sweptBeta = s.loop.beta;
  sweepOnce(s);
  if (s.loop.iteration % s.call.LAG == 0) storeSample(s);
}

// Both phases go by the absolute iteration number: a sample is stored at
// every multiple of LAG from N on. A run continued from a checkpoint starts
// at the checkpoint's iteration, without the burn-in's scratch if that is
// over.
void runIterations(SamplerState& s) {
  LoopState& loop = s.loop;
  if (loop.iteration > s.call.N) releaseBurninScratch(s);
  for (; loop.iteration < loop.totalIterations; ++loop.iteration) {
    if (loop.iteration == s.call.N) releaseBurninScratch(s);
    double loglik = std::nan("");
    if (loop.iteration < s.call.N)
      loglik = runBurninIteration(s);
    else
      runSamplingIteration(s);
    loop.iterationsDone = loop.iteration + 1;
    if (!observerLetsGoOn(s, loglik)) {
      loop.stopped = loop.iterationsDone < loop.totalIterations;
      break;
    }
    if (loop.iterationsDone < loop.totalIterations && hostInterrupted()) {
      loop.stopped = loop.interrupted = true;
      break;
    }
  }
  releaseRunScratch(s);
}

void releaseBurninScratch(SamplerState& s) {
  releaseGroup(s.joint);
  releaseGroup(s.perClass);
  releaseGroup(*s.minka);
  s.steps.releaseBurninScratch(s);
}

void releaseSweepScratch(SamplerState& s) { s.steps.releaseSweepScratch(s); }

void releaseRunScratch(SamplerState& s) {
  releaseBurninScratch(s);
  releaseSweepScratch(s);
  releaseGroup(*s.sampleRows);
  s.layoutBlocks.release();
  s.classTopicEnd = nullptr;
}

}  // namespace velmora
