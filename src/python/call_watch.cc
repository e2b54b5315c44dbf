#include "python/call_watch.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace py = pybind11;

namespace velmora::python {
namespace {

constexpr std::chrono::milliseconds kSignalLook{50};

// The call's end, as its thread tells the watching one.
struct Finish {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
};

// With the GIL released: waits for the call's end, taking the GIL every
// kSignalLook to look for a signal, and raises stop at the first.
void watch(Finish& finish, inference::StopRequest& stop,
           std::optional<py::error_already_set>& signal) {
  std::unique_lock<std::mutex> hold(finish.lock);
  while (!finish.ended.wait_for(hold, kSignalLook, [&] { return finish.done; })) {
    if (signal) continue;
    hold.unlock();
    {
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() != 0) signal.emplace();  // takes the pending exception
    }
    if (signal) stop.raise();
    hold.lock();
  }
}

}  // namespace

void runWatched(const std::function<void(const inference::StopRequest* stop)>& call) {
  inference::StopRequest stop;
  Finish finish;
  std::optional<py::error_already_set> signal;
  {
    py::gil_scoped_release released;
    std::thread worker([&] {
      std::exception_ptr failure;
      try {
        call(&stop);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard<std::mutex> hold(finish.lock);
      finish.failure = failure;
      finish.done = true;
      finish.ended.notify_one();
    });
    watch(finish, stop, signal);
    worker.join();
  }
  if (signal) throw std::move(*signal);
  if (finish.failure) std::rethrow_exception(finish.failure);
}

}  // namespace velmora::python
