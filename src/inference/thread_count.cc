#include "inference/thread_count.h"

#include "inference/inference_error.h"
#include "sampler/common/processors.h"

namespace velmora::inference {

int threadsFor(int requested) {
  return requested == kEveryProcessor ? availableProcessors() : requested;
}

std::string findThreadsError(int requested) {
  if (requested < 0)
    return describe("threads = ", requested, " must be 1 or more, or 0 for every processor");
  return "";
}

}  // namespace velmora::inference
