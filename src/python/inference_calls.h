// The inference library from Python: a fitted model held as one object
// (velmora._velmora.FittedModel, built once from the estimator's arrays),
// and the topics of new documents (infer), their class (predictClass),
// their held-out log-likelihood (heldOutLoglik), and all three in one
// call (analyseDocuments). Documents arrive in the token form, 0-based: the
// word of each token (-1: a word the model does not know), its document,
// and each document's class (-1: none). Each call checks its input first;
// InferenceError is a ValueError. The work goes with the GIL released.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addInferenceCalls(pybind11::module_& m);

}  // namespace velmora::python
