// The hidden directories a dead run left beside its output directory NAME:
// ".NAME.tmp-XXXXXX" (a staging directory; a run killed by SIGKILL leaves
// it behind) and ".NAME.old-XXXXXX" (old results stepped aside). A run
// removes them while it holds the output's lock (output_lock.h), which
// proves that no other run is using them.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// Removes the leftovers of output NAME in parent, velmora's output files
// and nothing else; returns those it left because they hold other files.
std::vector<std::string> removeLeftoverStaging(const std::string& parent, const std::string& name);

}  // namespace velmora::cli
