// velmora fit --held-out F from Python (Model(held_out=F)), by the tool's
// own code (cli/use/fit_evaluation.h):
//   _velmora.hold_out(token_word, token_doc, doc_class, fraction, seed)
//     the split: the training documents' and the held-out ones' numbers,
//     the training tokens renumbered by document, the held-out tokens;
//   _velmora.evaluate_held_out(model, token_word, token_doc, doc_class,
//     seed, threads)
//     their log-likelihood under their classes and their classes
//     predicted, by the estimator's defaults and the fit's seed, as the
//     tool's summary.json records them.
// Errors raise ValueError.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addHeldOutCalls(pybind11::module_& m);

}  // namespace velmora::python
