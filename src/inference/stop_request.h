// A caller's request to stop an inference call under way (a front end's
// Ctrl-C): raised from any thread, looked at before each document. A call
// that finds it raised throws CallStopped once its threads have stopped,
// and gives no result; a call never raises it itself.
#pragma once

#include <atomic>
#include <stdexcept>

namespace velmora::inference {

class StopRequest {
 public:
  void raise() { raised_.store(true, std::memory_order_relaxed); }
  bool raised() const { return raised_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> raised_{false};
};

class CallStopped : public std::runtime_error {
 public:
  CallStopped() : std::runtime_error("the call was stopped before its end") {}
};

// Throws CallStopped if stop (which may be null: no request) is raised.
inline void throwIfStopped(const StopRequest* stop) {
  if (stop != nullptr && stop->raised()) throw CallStopped();
}

}  // namespace velmora::inference
