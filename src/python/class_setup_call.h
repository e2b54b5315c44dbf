// The core's model set-up for the package's classes (velmora/_corpus.py,
// velmora/model.py), so that it states none of these rules itself:
// _velmora.SHARED_CLASS_NAME and _velmora.is_shared_label(label), the
// labels of the shared class where none is named;
// _velmora.starting_class_alpha(class_topics, alpha), each class's
// starting alpha vector; _velmora.class_document_counts(doc_class, nc),
// the training documents of each class as the model's prior.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addClassSetupCalls(pybind11::module_& m);

}  // namespace velmora::python
