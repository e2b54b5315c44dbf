// model.mat read through the tool's reader (modelfile/model_file_reader.h)
// for velmora.load: _velmora.read_model_file(path) returns a dict of the
// file's variables as numpy arrays, lists of str and numbers (None for a
// variable an earlier velmora did not write); a damaged file raises
// ValueError with the reader's message, which names the file and the
// variable.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addModelFileCall(pybind11::module_& m);

}  // namespace velmora::python
