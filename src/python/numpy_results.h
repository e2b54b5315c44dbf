// A fit's results as numpy arrays over the memory of the results
// themselves: the FitResults move to the heap, a capsule owns them, and
// every array that views them keeps the capsule alive. The samples are
// never copied.
#pragma once

#include <pybind11/pybind11.h>

#include "sampler/api/fit.h"

namespace velmora::python {

// A dict: "phi" and "theta", tuples of the kept samples (NW-by-NT and
// ND-by-NT arrays, row-major, or column-major as configured); "loglik"
// (N); "alpha" (NC-by-NT); "beta"; the final state "token_topic",
// "token_order", "word_topic_count", "doc_topic_count", "topic_count";
// the traces "beta_trace" (N) and "alpha_total_trace" (N-by-NC); and
// "alpha_entries_kept", "first_kept_iteration", "iterations_done".
pybind11::dict resultsToNumpy(FitResults&& results, int NW, int ND, bool columnMajor);

}  // namespace velmora::python
