// Text split into words by the tool's own rules (cli/read/tokenizer.h),
// for a model whose model.mat records its fit's tokenizer:
// _velmora.split_text(texts, token_regex, keep_digits, stopwords) gives
// each text's words in text order, less the stopwords; a pattern that does
// not compile raises ValueError with PCRE2's message.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addTextCall(pybind11::module_& m);

}  // namespace velmora::python
