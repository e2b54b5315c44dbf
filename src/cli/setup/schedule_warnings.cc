#include "cli/setup/schedule_warnings.h"

#include <string>

namespace velmora::cli {
namespace {

// Sweeps after the last sample that are at least this share of the run
// (a tenth) are worth a warning. They are never more than LAG-1, so with
// the default samples (10, every 10th iteration) no burn-in is warned
// about: a round --burnin wastes 9 sweeps of 100 or more.
constexpr long long kWastedShareDivisor = 10;

std::string number(long long value) { return std::to_string(value); }

}  // namespace

void warnAboutSchedule(int N, int NS, int LAG, Warnings& warnings) {
  if (N == 0)
    warnings.add("--burnin 0: there is no burn-in, so alpha and beta keep their starting "
                 "values, loglik.csv has no rows and the first sample is taken right "
                 "after the first sweep, from the random start");
  if (NS < 1 || LAG < 1) return;
  const long long lag = LAG;
  const long long total = N + static_cast<long long>(NS) * lag;
  const long long first = (N + lag - 1) / lag * lag;
  const long long last = first + (NS - 1LL) * lag;
  const long long wasted = total - 1 - last;
  if (wasted == 0 || wasted * kWastedShareDivisor < total) return;
  const long long betterBurnin = N + (lag + 1 - N % lag) % lag;
  warnings.add("--lag " + number(lag) + ": samples are taken at the iterations that are "
               "multiples of LAG once the burn-in is over (here " + number(first) +
               (NS > 1 ? " to " + number(last) : "") + ", counted from 0), and the run has N + "
               "NS*LAG = " + number(total) + " iterations, so " +
               (wasted == 1 ? std::string("its last sweep stores")
                            : "its last " + number(wasted) + " sweeps store") +
               " nothing; with --burnin " + number(betterBurnin) +
               " (one above a multiple of LAG) no sweep would be wasted");
}

void warnAboutReestimationSchedule(int N, int optimizeAfter, bool reestimates,
                                   Warnings& warnings) {
  if (!reestimates || N == 0 || optimizeAfter < N) return;
  warnings.add("--optimize-after " + number(optimizeAfter) + ": the burn-in has " + number(N) +
               " iterations, so alpha and beta are never re-estimated and keep their "
               "starting values");
}

}  // namespace velmora::cli
