// What a fit from Python watches between iterations, on the run's thread:
// a pending signal (Ctrl-C: KeyboardInterrupt), a Python error raised by
// the report's callable, and the caller's progress callable. Any of them
// stops the run; the error is raised once the run has given back its
// memory and the GIL is held again.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>

#include "sampler/api/velmora.h"

namespace velmora::python {

struct RunWatch {
  // Called as onIteration(iteration, total, burnin, samples_taken, loglik,
  // beta) after each iteration; None: nothing is called.
  pybind11::object onIteration;
  // The first Python error of the run, raised after it.
  std::optional<pybind11::error_already_set> error;

  // An observer whose context is this watch. Each call takes the GIL for
  // the time of the checks only.
  RunObserver observer();
};

}  // namespace velmora::python
