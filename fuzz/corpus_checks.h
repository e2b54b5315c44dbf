// What the corpus fuzz targets share: the input files written from the
// fuzz bytes, and the properties every corpus a reader accepts must have.
#pragma once

#include <string>
#include <string_view>

#include "cli/read/labelled_corpus.h"
#include "fuzz_bytes.h"

namespace velmora::fuzz {

// Writes bytes to the file `name` in this process's own temporary
// folder (removed at exit) and returns its path.
std::string writeInputFile(const char* name, std::string_view bytes);

// Aborts unless the corpus is consistent: as many token words as token
// documents, each within the vocabulary and the documents, every word,
// name and label well-formed UTF-8, no word twice in the vocabulary.
void checkCorpus(const cli::LabelledCorpus& corpus);

// Takes an accepted corpus on as the tool does: the document-frequency
// filters and the topic blocks from options chosen by the fuzz bytes, and,
// when the corpus still has tokens and the model is set up, the sampler's
// own check, which must find nothing wrong.
void checkModelFromCorpus(cli::LabelledCorpus corpus, FuzzBytes& options);

}  // namespace velmora::fuzz
