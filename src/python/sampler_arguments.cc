#include "python/sampler_arguments.h"

#include <pybind11/pybind11.h>

#include "sampler/api/domain.h"
#include "sampler/minka/minka_schedule.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

Sampler samplerOf(const std::string& name) {
  if (name == "exact") return Sampler::kExact;
  if (name == "sparse") return Sampler::kSparse;
  throw py::value_error("sampler must be 'exact' or 'sparse', not '" + name + "'");
}

void applyExact(const SamplerArguments& a, SamplerOptions& options) {
  if (a.partitions)
    throw py::value_error("partitions applies to sampler='sparse' only");
  if (a.threads < 0 || a.threads > domain::kMaxBurninThreads)
    throw py::value_error("threads must be 0 (the run chooses) or 1 to " +
                          std::to_string(domain::kMaxBurninThreads) + ", not " +
                          std::to_string(a.threads));
  options.burninThreads = a.threads;
}

// The partitions' range and the threads' bound by them are the C++
// interface's to word (findInputError); 0 threads, Python's choice, and the
// alpha step in Python's names are this layer's.
void applySparse(const SamplerArguments& a, SamplerOptions& options) {
  if (options.reestimateAlpha && options.alphaStep == AlphaStep::kDefined)
    throw py::value_error("alpha_step='defined': the sparse sampler re-estimates alpha by the "
                          "minka step only; choose alpha_step='minka' or keep alpha fixed");
  if (a.threads < 0)
    throw py::value_error("threads must be 0 (the run chooses) or 1 to partitions, not " +
                          std::to_string(a.threads));
  options.partitions = a.partitions.value_or(domain::kDefaultPartitions);
  options.threads = a.threads;
}

void applySchedule(const SamplerArguments& a, int N, SamplerOptions& options) {
  const ReestimationSchedule byDefault = options.alphaStep == AlphaStep::kMinka
                                             ? minkaDefaultSchedule(N)
                                             : ReestimationSchedule{0, 1};
  const int after = a.optimizeAfter.value_or(byDefault.optimizeAfter);
  const int every = a.optimizeEvery.value_or(byDefault.optimizeEvery);
  if (after < 0)
    throw py::value_error("optimize_after must be 0 or more, not " + std::to_string(after));
  if (every < 1)
    throw py::value_error("optimize_every must be 1 or more, not " + std::to_string(every));
  options.optimizeAfter = after;
  options.optimizeEvery = every;
}

}  // namespace

void applySamplerArguments(const SamplerArguments& arguments, int N, SamplerOptions& options) {
  options.sampler = samplerOf(arguments.sampler);
  if (options.sampler == Sampler::kExact) {
    applyExact(arguments, options);
  } else {
    applySparse(arguments, options);
  }
  applySchedule(arguments, N, options);
}

}  // namespace velmora::python
