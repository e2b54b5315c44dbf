// A corpus of raw text for velmora.Model.fit, made as the tool's text fit
// makes its corpus (cli/read/corpus_builder.h): each text's words by the
// tool's rule (the built-in one with or without digits, or a pattern),
// less the stopwords (the built-in list unless keep_stopwords, and the
// words given), the words numbered in order of first appearance, then the
// document-frequency filters. _velmora.text_corpus(texts, token_regex,
// keep_digits, keep_stopwords, stopwords, min_doc_freq, max_doc_fraction)
// gives a dict: vocabulary, token_word and token_doc (int32, 0-based) and
// the tokenizer as model.mat records it. An error names the document or
// the stopword (ValueError). _velmora.built_in_stopwords() gives the
// tool's built-in list.
#pragma once

#include <pybind11/pybind11.h>

namespace velmora::python {

void addTextCorpusCall(pybind11::module_& m);

}  // namespace velmora::python
