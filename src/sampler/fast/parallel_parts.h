// Work split into contiguous parts that run at once, each on a thread of
// its own. Only evaluations whose order does not matter are split this
// way: each sum stays whole within one part, in its defined order, so the
// result has the same bits for any number of parts.
#pragma once

#include <system_error>
#include <thread>

#include "sampler/api/domain.h"

namespace velmora {

inline constexpr int kMaxParts = domain::kMaxBurninThreads;

// Runs work(part, begin, end) for part = 0 .. parts-1 over the ranges
// [bounds[part], bounds[part + 1]), the first on the calling thread and each
// other part on a thread started for it, and returns when every part is
// done. Where a thread cannot be started its part runs on the calling
// thread. The work must not reach the host, which has one thread.
template <typename Work>
void runParts(int parts, const int* bounds, const Work& work) {
  std::thread threads[kMaxParts];
  for (int part = 1; part < parts && part < kMaxParts; ++part) {
    try {
      threads[part] = std::thread(work, part, bounds[part], bounds[part + 1]);
    } catch (const std::system_error&) {
      work(part, bounds[part], bounds[part + 1]);
    }
  }
  work(0, bounds[0], bounds[1]);
  for (std::thread& thread : threads)
    if (thread.joinable()) thread.join();
}

}  // namespace velmora
