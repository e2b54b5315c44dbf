#include "python/call_watch.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace py = pybind11;

namespace velmora::python {
namespace {

constexpr std::chrono::milliseconds kLookEvery{50};

// The call's end, as its thread tells the watching one.
struct Finish {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
};

// What the watching thread sees of the call, the GIL held.
class Watcher {
 public:
  Watcher(const py::object& progress, long long total) : progress_(progress), total_(total) {}

  // A pending signal, else the progress callable if the count has moved;
  // either's exception is kept and raises stop.
  void look(inference::StopRequest& stop, const inference::DocumentCount& count) {
    if (raised_) return;
    if (PyErr_CheckSignals() != 0) {
      raised_.emplace();  // takes the pending exception
    } else {
      report(count.done());
    }
    if (raised_) stop.raise();
  }

  void report(long long done) {
    if (raised_ || progress_.is_none() || done == reported_) return;
    reported_ = done;
    try {
      progress_(done, total_);
    } catch (py::error_already_set& error) {
      raised_.emplace(std::move(error));
    }
  }

  void throwIfRaised() {
    if (raised_) throw std::move(*raised_);
  }

 private:
  const py::object& progress_;
  long long total_;
  long long reported_ = 0;
  std::optional<py::error_already_set> raised_;
};

// With the GIL released: waits for the call's end, taking the GIL every
// kLookEvery for the watcher.
void waitFor(Finish& finish, Watcher& watcher, inference::StopRequest& stop,
             const inference::DocumentCount& count) {
  std::unique_lock<std::mutex> hold(finish.lock);
  while (!finish.ended.wait_for(hold, kLookEvery, [&] { return finish.done; })) {
    hold.unlock();
    {
      py::gil_scoped_acquire gil;
      watcher.look(stop, count);
    }
    hold.lock();
  }
}

}  // namespace

void runWatched(const std::function<void(const CallControls& controls)>& call,
                const py::object& progress, long long total) {
  inference::StopRequest stop;
  inference::DocumentCount count;
  Finish finish;
  Watcher watcher(progress, total);
  auto work = [&] {
    std::exception_ptr failure;
    try {
      call(CallControls{&stop, &count});
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> hold(finish.lock);
    finish.failure = failure;
    finish.done = true;
    finish.ended.notify_one();
  };
  {
    py::gil_scoped_release released;
    std::optional<std::thread> worker;
    try {
      worker.emplace(work);
    } catch (const std::system_error&) {
      work();  // no thread to spare: the call runs here, unwatched
    }
    if (worker) {
      waitFor(finish, watcher, stop, count);
      worker->join();
    }
  }
  watcher.throwIfRaised();
  if (finish.failure) std::rethrow_exception(finish.failure);
  watcher.report(count.done());
  watcher.throwIfRaised();
}

}  // namespace velmora::python
