// model.mat as MAT version 7.3, written through the tool's own checked
// writer (cli/write/mat73_file.h), for Model.save where a variable passes
// what version 5 holds: _velmora.write_mat73(path, variables), variables
// a list of (name, value) pairs, a value a 2-D float64 array, a 1-D
// uint16 array of UTF-16 units tagged ("char", units), or a list of values
// (a column cell). A failed write raises OSError with the writer's
// message.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addMat73Call(pybind11::module_& m);

}  // namespace velmora::python
