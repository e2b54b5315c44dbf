// What the corpus fuzz targets share: the input files written from the
// fuzz bytes, and the properties every corpus a reader accepts must have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/read/labelled_corpus.h"
#include "cli/read/stopwords.h"
#include "cli/read/tokenizer.h"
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

// A reader of text documents: the text and mallet formats.
using TextReader = cli::LabelledCorpus (*)(const std::string& path,
                                           const cli::StopwordSet& stopwords,
                                           const cli::WordRule& rule);

// The text formats' fuzz targets. Input: kTextOptionBytes option bytes
// (the first says whether the built-in stopwords are used, odd: yes; the
// other four pick the filters and the topics of checkModelFromCorpus),
// then the corpus file, a NUL and the stopword file (none when empty). A
// bad file must end in a CliError naming it; an accepted corpus must be
// consistent and lead to a call the sampler accepts.
inline constexpr std::size_t kTextOptionBytes = 5;
void fuzzTextReader(TextReader read, const std::uint8_t* data, std::size_t size);

}  // namespace velmora::fuzz
