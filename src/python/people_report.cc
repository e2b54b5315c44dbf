#include "python/people_report.h"

namespace py = pybind11;

namespace velmora::python {

PythonReportSink::PythonReportSink(py::object onLine, RunWatch& watch)
    : onLine_(std::move(onLine)), watch_(watch) {}

// From the run's thread, with the GIL released, and after the run, with
// it held: gil_scoped_acquire serves both.
void PythonReportSink::printLine(const std::string& line) {
  py::gil_scoped_acquire gil;
  if (watch_.error) return;
  try {
    onLine_(line);
  } catch (py::error_already_set& raised) {
    watch_.error.emplace(std::move(raised));
  }
}

bool ObserverPair::afterIteration(void* self, const IterationView& view) {
  const ObserverPair& pair = *static_cast<ObserverPair*>(self);
  const bool first = pair.first_.afterIteration(pair.first_.context, view);
  const bool second = pair.second_.afterIteration(pair.second_.context, view);
  return first && second;
}

}  // namespace velmora::python
