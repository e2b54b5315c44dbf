// velmora._velmora.fit: one call of the C++ interface from Python. The
// arguments arrive checked for type and converted by the pure-Python layer
// (velmora/_arrays.py); the domain is checked here, by findInputError,
// with the interface's own messages (ValueError). The run goes with the
// GIL released; between iterations a RunWatch takes it back briefly to
// look for Ctrl-C and to call the progress callable.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "python/fit_checkpoints.h"
#include "python/sampler_arguments.h"

namespace velmora::python {

using IndexArray = pybind11::array_t<int, pybind11::array::c_style | pybind11::array::forcecast>;

struct PythonFitArguments {
  IndexArray tokenWord;
  IndexArray tokenDoc;
  IndexArray docClass;
  std::vector<int> classTopics;
  int NW;
  int ND;
  std::vector<std::vector<double>> classAlpha;
  double beta;
  int N;
  int NS;
  int LAG;
  int SEED;
  std::string alphaRule;   // "joint" or "per-class"
  bool reestimateAlpha;
  bool reestimateBeta;
  SamplerArguments samplerChoice;  // the sampler, its threads, the schedule
  bool keepMean;           // keep only the samples' mean
  bool columnMajor;        // samples as MATLAB matrices
  pybind11::object onLine;       // the report, line by line; None: dropped
  pybind11::object onIteration;  // after each iteration; None: nothing
  // The report on onLine is the tool's report for people (a line every
  // reportInterval seconds and at each phase's ends, and a closing line)
  // instead of the MEX function's text.
  bool peopleReport = false;
  double reportInterval = 5.0;
  CheckpointArguments checkpoints;  // fit_checkpoints.h
};

// The results as resultsToNumpy gives them. Raises ValueError for a call
// outside the domain, and whatever the watch caught (KeyboardInterrupt, a
// callable's error) once the run has stopped and given back its memory;
// ValueError for a checkpoint that cannot continue the fit, naming it and
// saying why, and what FitCheckpoints raises.
pybind11::dict fitFromPython(const PythonFitArguments& arguments);

}  // namespace velmora::python
