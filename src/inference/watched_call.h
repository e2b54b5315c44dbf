// An inference call run on a thread of its own while the calling thread
// watches it: every so often, until the call ends, the calling thread
// looks at it through a front end's look (which may raise the call's
// StopRequest, for an interrupt, and may show the documents done). Where
// the system gives no thread, the call runs on the calling one, unwatched.
#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include "inference/document_count.h"
#include "inference/stop_request.h"

namespace velmora::inference {

using WatchedCall = std::function<void(const StopRequest& stop, DocumentCount& done)>;
using CallLook = std::function<void(StopRequest& stop, const DocumentCount& done)>;

// How the call ended: what it threw (null: it ended well), and the
// documents it counted.
struct CallEnd {
  std::exception_ptr failure;
  long long documentsDone = 0;
};

// Calls call(stop, done), and look(stop, done) on the calling thread every
// lookEvery until the call ends.
CallEnd runWatchedCall(const WatchedCall& call, std::chrono::milliseconds lookEvery,
                                  const CallLook& look);

}  // namespace velmora::inference
