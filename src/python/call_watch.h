// An inference call from Python that Ctrl-C stops: the call runs on a
// thread of its own while the caller's thread, the GIL released, looks for
// a pending signal every few tens of milliseconds. A signal's Python
// exception (KeyboardInterrupt for SIGINT) raises the call's StopRequest,
// and is raised here once the call has stopped and given back its memory.
#pragma once

#include <functional>

#include "inference/stop_request.h"

namespace velmora::python {

// Calls call(stop) as above; to be called with the GIL held. An exception
// of the call itself (an InferenceError) comes out as it is.
void runWatched(const std::function<void(const inference::StopRequest* stop)>& call);

}  // namespace velmora::python
