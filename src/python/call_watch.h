// An inference call from Python that Ctrl-C stops and a progress callable
// follows: the call runs on a thread of its own while the caller's thread,
// the GIL released, takes the GIL every few tens of milliseconds to look
// for a pending signal and to hand the progress callable the documents
// done. A signal's Python exception (KeyboardInterrupt for SIGINT), or one
// the callable raises, raises the call's StopRequest, and is raised here
// once the call has stopped and given back its memory. Where the system
// gives no thread, the call runs on the caller's, unwatched.
#pragma once

#include <pybind11/pybind11.h>

#include <functional>

#include "inference/document_count.h"
#include "inference/stop_request.h"

namespace velmora::python {

// What the call is to put in its options.
struct CallControls {
  const inference::StopRequest* stop;
  inference::DocumentCount* done;
};

// Calls call(controls) as above; to be called with the GIL held. progress
// (None: nothing is called) is called as progress(done, total) whenever the
// count has moved, and once more at the end of a call that was not
// stopped. An exception of the call itself (an InferenceError) comes out
// as it is.
void runWatched(const std::function<void(const CallControls& controls)>& call,
                const pybind11::object& progress, long long total);

}  // namespace velmora::python
