/*
 * Asks the affinity mask first on Linux, then falls back to hardware_concurrency, whose 0 for
 * unknown becomes 1.
 */
#include "sampler/common/processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace velmora {

int availableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  return processors > 0 ? processors : 1;
}

}  // namespace velmora
