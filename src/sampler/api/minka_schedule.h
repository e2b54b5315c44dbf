// When the burn-in re-estimates alpha and beta by the minka step unless
// told otherwise. Re-estimating before every sweep from the first one on
// fits the priors to the random first topics and to every early, unsettled
// state: alpha falls while the topics are still forming, documents then
// keep to the few topics they started in, and the chain ends in a worse
// model. Waiting for the topics to form and letting the chain settle
// between re-estimations gives a better fit and a lower held-out perplexity
// on corpora of short documents (docs/command-line.md, "When to re-estimate alpha and beta"): the first
// re-estimation comes after a quarter of the burn-in, at most
// kMinkaWaitIterations iterations, and then one every twentieth of the
// burn-in, at most every kMinkaIntervalIterations and at least every one.
#pragma once

namespace velmora {

inline constexpr int kMinkaWaitIterations = 50;
inline constexpr int kMinkaIntervalIterations = 10;

// SamplerOptions::optimizeAfter and optimizeEvery.
struct ReestimationSchedule {
  int optimizeAfter;
  int optimizeEvery;
};

// The minka step's schedule for a burn-in of N iterations (N >= 0).
ReestimationSchedule minkaDefaultSchedule(int N);

}  // namespace velmora
