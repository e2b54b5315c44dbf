// The mallet format: MALLET's one-document-a-line file, "name label
// text", as its import-file reads it by default: the name is the line's
// first run of characters other than blanks (spaces, tabs), the label the
// next such run after the blanks and commas that end the name, the text
// the rest of the line after the blanks and commas that end the label. A
// line with a name alone is a document with the empty label and no text;
// blank lines are skipped, and a line that starts with a blank (which
// would give a document without a name) is refused. The label "-"
// or the empty label is the shared class, as in the text format, so a
// file whose labels are all "-" is plain LDA over the shared block.
#pragma once

#include <string>

#include "cli/read/labelled_corpus.h"
#include "cli/read/stopwords.h"
#include "cli/read/tokenizer.h"

namespace velmora::cli {

LabelledCorpus readMalletCorpus(const std::string& path, const StopwordSet& stopwords,
                                const WordRule& rule = {});

}  // namespace velmora::cli
