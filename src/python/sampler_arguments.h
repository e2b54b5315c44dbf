// The run options of velmora._velmora.fit (the sampler, the alpha step,
// the threads, the partitions, the re-estimation schedule) checked by the
// table of run options (sampler/api/run_option_values.h) in Python's names
// (ValueError) and resolved, with the profile's defaults, into
// SamplerOptions; and the table itself for the package
// (velmora._velmora.run_option_table), which makes its defaults and
// docstrings from it.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "sampler/api/velmora.h"

namespace velmora::python {

struct SamplerArguments {
  std::string profile;              // "tool" or "defined-call"
  std::optional<std::string> sampler;    // "exact" or "sparse"; none: the default
  std::optional<std::string> alphaStep;  // "defined" or "minka"; none: the default
  int threads;                      // 0: the run chooses
  std::optional<int> partitions;    // none: the default
  std::optional<int> optimizeAfter;
  std::optional<int> optimizeEvery;
};

// Sets the sampler, the alpha step, its threads and partitions and the
// schedule in options, whose reestimateAlpha is already set; raises
// ValueError naming the argument that is wrong.
void applySamplerArguments(const SamplerArguments& arguments, SamplerOptions& options);

// velmora._velmora.run_option_table(): the table's entries that Python
// takes, each a dict.
void addRunOptionTable(pybind11::module_& m);

}  // namespace velmora::python
