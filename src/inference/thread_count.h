// How many threads an inference call runs on: the caller's number, or with
// kEveryProcessor (every call's default) one for each processor this
// process may run on, as the fit's automatic choice goes by. The results
// are the same bits on any number (document_threads.h).
#pragma once

namespace velmora::inference {

constexpr int kEveryProcessor = 0;

// requested (1 or more), or for kEveryProcessor the processors.
int threadsFor(int requested);

}  // namespace velmora::inference
