#include "python/run_watch.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

bool afterIteration(void* context, const IterationView& view) {
  RunWatch& watch = *static_cast<RunWatch*>(context);
  py::gil_scoped_acquire gil;
  if (watch.error) return false;
  if (PyErr_CheckSignals() != 0) {
    watch.error.emplace();  // takes the pending exception, KeyboardInterrupt for SIGINT
    return false;
  }
  if (watch.onIteration.is_none()) return true;
  try {
    watch.onIteration(view.iteration, view.totalIterations, view.N, view.samplesTaken,
                      view.loglik, view.beta);
  } catch (py::error_already_set& raised) {
    watch.error.emplace(std::move(raised));
    return false;
  }
  return true;
}

}  // namespace

RunObserver RunWatch::observer() { return RunObserver{this, afterIteration}; }

}  // namespace velmora::python
