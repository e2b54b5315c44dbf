/*
 * Binds the core's class set-up rules into the Python module, so the package calls them instead of
 * restating them. Two of the bindings go to the core directly or through a thin lambda; the
 * document count first passes through a check here that turns Python's class numbers into ints the
 * core can index by.
 */
#include "python/class_setup_call.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "inference/model_from_fit.h"
#include "sampler/api/class_setup.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

using Classes = py::array_t<long long, py::array::c_style | py::array::forcecast>;

std::vector<long long> classDocuments(const Classes& docClass, int NC) {
  // Zero classes pass only with an empty doc_class, since no c satisfies 0 <= c < 0.
  if (NC < 0) throw py::value_error("nc must be 0 or more, not " + std::to_string(NC));
  std::vector<int> classes;
  classes.reserve(static_cast<std::size_t>(docClass.size()));
  for (py::ssize_t d = 0; d < docClass.size(); ++d) {
    const long long c = docClass.data()[d];
    // Tested while still a long long: with nc = 3 only 0, 1 and 2 pass, so the cast to int below
    // cannot change a value.
    if (c < 0 || c >= NC)
      throw py::value_error("doc_class[" + std::to_string(d) + "] = " + std::to_string(c) +
                            " is not a class of 0 to " + std::to_string(NC - 1));
    classes.push_back(static_cast<int>(c));
  }
  return inference::classDocumentCounts(classes, NC);
}

}  // namespace

void addClassSetupCalls(py::module_& m) {
  m.attr("SHARED_CLASS_NAME") = kSharedClassName;
  m.def(
      "is_shared_label",
      [](const std::string& label) { return isSharedLabel(label, std::nullopt); },
      py::arg("label"), "Whether a label names the shared class where no label is named for it.");
  m.def("starting_class_alpha", &startingClassAlpha, py::arg("class_topics"), py::arg("alpha"),
        "Each class's starting alpha vector: alpha on the shared block and on its own block.");
  m.def("class_document_counts", &classDocuments, py::arg("doc_class"), py::arg("nc"),
        "The number of documents of each of nc classes.");
}

}  // namespace velmora::python
