// The warnings about a run's schedule. The run has N + NS*LAG iterations,
// numbered from 0: the first N are the burn-in, and after it a sample is
// taken at every iteration that is a multiple of LAG, NS in all. So LAG-1
// of the sweeps after the burn-in fall between no two samples; those after
// the last sample store nothing. A run is warned about when it has no
// burn-in, or when those last sweeps are a tenth of the run or more: a
// few sweeps of a long run are not worth a warning, so round numbers of
// iterations with the default samples never draw one.
#pragma once

#include "cli/warnings.h"

namespace velmora::cli {

void warnAboutSchedule(int N, int NS, int LAG, Warnings& warnings);

// A re-estimation schedule that starts after the burn-in re-estimates
// nothing: alpha and beta keep their starting values, as with --fixed-alpha
// and --fixed-beta.
void warnAboutReestimationSchedule(int N, int optimizeAfter, bool reestimates,
                                   Warnings& warnings);

}  // namespace velmora::cli
