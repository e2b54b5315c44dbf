/*
 * Scales the schedule to the burn-in's length by whole-number division.
 */
#include "sampler/api/minka_schedule.h"

#include <algorithm>

namespace velmora {

ReestimationSchedule minkaDefaultSchedule(int N) {
  const int burnin = std::max(N, 0);
  // N = 100 gives {25, 5}; N = 10 gives {2, 1}.
  return {std::min(kMinkaWaitIterations, burnin / 4),
          std::max(1, std::min(kMinkaIntervalIterations, burnin / 20))};
}

}  // namespace velmora
