// The report for people of a fit from Python (Model(verbose=True)): the
// tool's own HumanReport, the same lines as `velmora fit` prints, handed
// one by one to a Python callable instead of standard output; and the run's
// two observers, the report's and the RunWatch's, as one.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "cli/progress/human_report.h"
#include "python/run_watch.h"

namespace velmora::python {

// Lines to onLine, taking the GIL for each; an error it raises goes to
// watch, which then stops the run, and no line follows it.
class PythonReportSink : public cli::ReportSink {
 public:
  PythonReportSink(pybind11::object onLine, RunWatch& watch);
  void printLine(const std::string& line) override;

 private:
  pybind11::object onLine_;
  RunWatch& watch_;
};

// The report's observer, then the watch's: the run goes on while both say so.
class ObserverPair {
 public:
  ObserverPair(RunObserver first, RunObserver second) : first_(first), second_(second) {}
  RunObserver observer() { return RunObserver{this, afterIteration}; }

 private:
  static bool afterIteration(void* self, const IterationView& view);
  RunObserver first_;
  RunObserver second_;
};

}  // namespace velmora::python
