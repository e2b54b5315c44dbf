// Fuzz target: the text format's reader, with a stopword file (fuzzTextReader,
// corpus_checks.h, says what the input holds and what must hold).
#include <cstdint>

#include "cli/read/text_corpus_reader.h"
#include "corpus_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::fuzzTextReader(velmora::cli::readTextCorpus, data, size);
  return 0;
}
