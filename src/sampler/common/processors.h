// The processors this process may run on (taskset and cgroup CPU sets
// count, where the system says), at least 1: what the automatic choices of
// threads go by.
#pragma once

namespace velmora {

int availableProcessors();

}  // namespace velmora
