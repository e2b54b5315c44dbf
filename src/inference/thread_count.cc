#include "inference/thread_count.h"

#include "sampler/run/processors.h"

namespace velmora::inference {

int threadsFor(int requested) {
  return requested == kEveryProcessor ? availableProcessors() : requested;
}

}  // namespace velmora::inference
