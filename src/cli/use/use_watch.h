// The inference of `velmora infer` and `velmora evaluate` followed and
// stoppable: it runs on a thread of its own while the command's thread
// looks every tenth of a second for an interrupt and, on a terminal, keeps
// a live line on standard error of the documents done. The first SIGINT
// or SIGTERM asks the inference to stop before its next document; once its
// threads have stopped, the command ends with RunInterrupted (status 130)
// and writes nothing: there is no checkpoint, and infer's staged output is
// removed as after any failure. A second interrupt goes to the handler that
// was there before (infer's output directory's, which removes the staged
// files and ends the process at once). Where the system gives no thread,
// the inference runs on the command's, unwatched.
#pragma once

#include <functional>
#include <string>

#include "inference/inference.h"

namespace velmora::cli {

struct UseWatch {
  long long documents = 0;  // in each pass
  int passes = 1;           // over the documents
  bool quiet = false;       // no live line
  // What an interrupt leaves, for its line: "nothing was written, and DIR
  // is as it was".
  std::string leftAsItWas;
};

// Calls call(stop, done); throws RunInterrupted after an interrupt, else
// what the call throws.
void runWatchedUse(const std::function<void(const inference::StopRequest& stop,
                                            inference::DocumentCount& done)>& call,
                   const UseWatch& watch);

}  // namespace velmora::cli
