// The tool's overview of the topics (`velmora fit --print-topics K`) for
// velmora.Model.print_topics: _velmora.topic_printout(phi_samples,
// vocabulary, class_names, class_topics, words) gives the text the tool
// prints, from the same ranking of each topic's words (cli/write/
// top_words.h) and the same lines (cli/write/topic_printout.h).
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addTopicsCall(pybind11::module_& m);

}  // namespace velmora::python
