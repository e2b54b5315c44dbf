// The run's iterations: N burn-in iterations, then NS*LAG sampling
// iterations, each group of scratch released where its lifetime ends.
#pragma once

namespace velmora {

struct SamplerState;
struct SamplerOptions;

// Every iteration of a set-up run, then every scratch group released.
void runIterations(SamplerState& s);

// One burn-in iteration, the one loop.iteration names: its re-estimation
// (unless the iteration before made it beside its own log-likelihood), its
// sweep, its log-likelihood into the trace and its report. With kernels
// that allow it, an iteration that reports nothing and is followed by
// another burn-in iteration makes the next one's re-estimation beside its
// log-likelihood.
double runBurninIteration(SamplerState& s);
// One sampling iteration: its sweep, and at every multiple of LAG a sample.
void runSamplingIteration(SamplerState& s);

// Whether the schedule re-estimates alpha and beta before the sweep of
// burn-in iteration `iteration` (SamplerOptions::optimizeAfter, optimizeEvery).
bool reestimatesBefore(const SamplerOptions& options, int iteration);
// A burn-in iteration's re-estimation before its sweep, where the schedule
// asks for one: alpha by the run's rule and step, then beta and NW*beta.
void reestimateAlphaAndBeta(SamplerState& s);
// The word log-likelihood after a burn-in sweep together with the next
// burn-in iteration's re-estimation, which reads nothing the other
// writes: they run at once. Returns the log-likelihood.
double loglikBesideNextReestimation(SamplerState& s);

// The scratch of the burn-in's steps goes before the first sample is
// stored, so that it and the samples are never held at once; the fast
// sweep's once the last sweep is done, before the last sample's blocks
// are made; the rest at the end of the run.
void releaseBurninScratch(SamplerState& s);
void releaseSweepScratch(SamplerState& s);
void releaseRunScratch(SamplerState& s);

}  // namespace velmora
