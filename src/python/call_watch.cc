#include "python/call_watch.h"

#include <chrono>
#include <optional>

#include "inference/watched_call.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

constexpr std::chrono::milliseconds kLookEvery{50};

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

}  // namespace

void runWatched(const std::function<void(const CallControls& controls)>& call,
                const py::object& progress, long long total) {
  Watcher watcher(progress, total);
  inference::CallEnd end;
  {
    py::gil_scoped_release released;
    end = inference::runWatchedCall(
        [&](const inference::StopRequest& stop, inference::DocumentCount& done) {
          call(CallControls{&stop, &done});
        },
        kLookEvery,
        [&](inference::StopRequest& stop, const inference::DocumentCount& done) {
          py::gil_scoped_acquire gil;
          watcher.look(stop, done);
        });
  }
  watcher.throwIfRaised();
  if (end.failure) std::rethrow_exception(end.failure);
  watcher.report(end.documentsDone);
  watcher.throwIfRaised();
}

}  // namespace velmora::python
