/*
 * Turns the requested thread count into the number to use, unchecked.
 */
#include "inference/thread_count.h"

#include "sampler/common/processors.h"

namespace velmora::inference {

int threadsFor(int requested) {
  return requested == kEveryProcessor ? availableProcessors() : requested;
}

}  // namespace velmora::inference
