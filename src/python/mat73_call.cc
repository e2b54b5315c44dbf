/*
 * Writes a list of (name, value) pairs to one MAT file through matio. Variables wraps each value
 * in a matvar_t that points into NumPy memory, which needs the GIL; the writing that follows needs
 * only those pointers and goes without it. Nothing is written until every value has been
 * converted, so a value of the wrong shape raises before the file is opened.
 */
#include "python/mat73_call.h"

#include <hdf5.h>
#include <matio.h>
#include <pybind11/numpy.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/input_error.h"
#include "cli/write/mat73_file.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

struct MatvarDeleter {
  void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using Matvar = std::unique_ptr<matvar_t, MatvarDeleter>;

using Doubles = py::array_t<double, py::array::f_style | py::array::forcecast>;
using Units = py::array_t<std::uint16_t, py::array::c_style | py::array::forcecast>;

// The variables over the arrays' own data, which `held` keeps alive.
class Variables {
 public:
  // Picks the MATLAB type from the Python one: a list becomes a cell, a pair starting with "char"
  // becomes text, and anything else, other tuples included, is tried as a matrix. A pair whose
  // first item is not a string fails in the cast.
  Matvar of(const char* name, const py::handle& value) {
    if (py::isinstance<py::list>(value)) return cell(name, value.cast<py::list>());
    if (py::isinstance<py::tuple>(value)) {
      const py::tuple tagged = value.cast<py::tuple>();
      if (tagged.size() == 2 && tagged[0].cast<std::string>() == "char")
        return text(name, tagged[1]);
    }
    return doubles(name, value);
  }

 private:
  Matvar doubles(const char* name, const py::handle& value) {
    // ensure gives an empty array instead of throwing when the conversion fails, hence the test
    // below. Its f_style flag yields MATLAB's column-major order: rows (1, 2) and (3, 4) are laid
    // out as 1, 3, 2, 4.
    Doubles array = Doubles::ensure(value);
    if (!array || array.ndim() != 2) throw py::type_error("a model.mat matrix must be 2-D");
    std::size_t dims[2] = {static_cast<std::size_t>(array.shape(0)),
                           static_cast<std::size_t>(array.shape(1))};
    // Only read: matio takes the data without const.
    auto* data = const_cast<double*>(array.data());
    // The move passes on the reference, not the data, so the pointer taken above stays valid. If
    // ensure had to convert, this is the only reference to the new array.
    held_.push_back(std::move(array));
    return Matvar(Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, data,
                                MAT_F_DONT_COPY_DATA));
  }
  Matvar text(const char* name, const py::handle& value) {
    Units units = Units::ensure(value);
    if (!units || units.ndim() != 1) throw py::type_error("text must be a row of UTF-16 units");
    std::size_t dims[2] = {1, static_cast<std::size_t>(units.shape(0))};
    auto* data = const_cast<std::uint16_t*>(units.data());
    held_.push_back(std::move(units));
    return Matvar(Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT16, 2, dims, data,
                                MAT_F_DONT_COPY_DATA));
  }
  Matvar cell(const char* name, const py::list& items) {
    // An n-by-1 cell; its items go through of() again, so lists may nest.
    std::size_t dims[2] = {items.size(), 1};
    Matvar cell(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
    for (std::size_t i = 0; i < items.size(); ++i)
      Mat_VarSetCell(cell.get(), static_cast<int>(i), of(nullptr, items[i]).release());
    return cell;
  }

  // With MAT_F_DONT_COPY_DATA, Mat_VarFree leaves the data alone, so the memory is given back by
  // dropping these references.
  std::deque<py::array> held_;
};

void writeMat73(const std::string& path, const py::list& variables) {
  // Declared before list so that it is destroyed after it: the variables go first, then the arrays
  // they point into.
  Variables made;
  std::vector<std::string> names;
  std::vector<Matvar> list;
  for (const py::handle& pair : variables) {
    const py::tuple entry = pair.cast<py::tuple>();
    names.push_back(entry[0].cast<std::string>());
    list.push_back(made.of(names.back().c_str(), entry[1]));
  }
  try {
    // Inside the try on purpose: unwinding takes the GIL back before the handler runs, and
    // PyErr_SetString needs it.
    py::gil_scoped_release released;
    cli::Mat73File file(path);
    for (const Matvar& variable : list) file.write(*variable);
    file.close();
  } catch (const cli::CliError& error) {
    PyErr_SetString(PyExc_OSError, error.what());
    throw py::error_already_set();
  }
}

}  // namespace

void addMat73Call(py::module_& m) {
  // HDF5 ends its library at the process's exit only where it is told so
  // before its first call, and that end crashes on a file given up after
  // a failed write (cli/write/mat73_file.cc): so before the reader's
  // first call too.
  H5dont_atexit();
  m.def("write_mat73", &writeMat73, py::arg("path"), py::arg("variables"),
        "model.mat's variables as MAT version 7.3; OSError where the write fails.");
}

}  // namespace velmora::python
