// The text format: one document per line, "name<TAB>label<TAB>text".
// Blank lines are skipped; further tabs belong to the text. The words of a
// document are its tokens (see tokenizer.h) less the stopwords; they enter
// the vocabulary in order of first appearance, and the tokens go to the
// sampler in document order and, within a document, in text order.
#pragma once

#include <string>

#include "cli/read/labelled_corpus.h"
#include "cli/read/stopwords.h"

namespace velmora::cli {

LabelledCorpus readTextCorpus(const std::string& path,
                              const StopwordSet& stopwords,
                              const WordRule& rule = {});

}  // namespace velmora::cli
