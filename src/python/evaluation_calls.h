// What the tool makes of a fitted model besides the model, for
// velmora.Model: _velmora.coherence(phi_samples, class_topics, token_word,
// token_doc, top_words), the coherence (UMass, NPMI) of each topic's top
// words and of each block over the training documents, as velmora fit
// scores it (cli/use/fit_evaluation.h); and _velmora.write_report(
// model_file, record, title, target), report.html from a model.mat and the
// run's record (JSON text), as velmora report writes it
// (cli/report/report_entry.h). Errors raise ValueError.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addEvaluationCalls(pybind11::module_& m);

}  // namespace velmora::python
