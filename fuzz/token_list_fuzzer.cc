// Fuzz target: the token-list reader. Input: the option bytes (see
// kOptionBytes), then the token file, a NUL, the vocabulary, a NUL and
// the labels file. Word and document numbers that ask for a huge but legal
// corpus are left out (see asksForHugeCorpus).
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/read/token_list_reader.h"
#include "corpus_checks.h"

// The first says which files are given (bit 0: the vocabulary, bit 1: the
// labels); the other four pick the filters and the topics of
// checkModelFromCorpus.
constexpr std::size_t kOptionBytes = 5;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::size_t optionBytes = size < kOptionBytes ? size : kOptionBytes;
  fuzz::FuzzBytes options(data, optionBytes);
  const std::string_view input(reinterpret_cast<const char*>(data) + optionBytes,
                               size - optionBytes);
  const std::vector<std::string_view> parts = fuzz::splitParts(input, 3);
  if (fuzz::asksForHugeCorpus(parts[0], 5000)) return -1;
  const std::uint8_t given = options.byte();
  const std::string tokens = fuzz::writeInputFile("tokens.txt", parts[0]);
  const std::string vocab = (given & 1) != 0 ? fuzz::writeInputFile("vocab.txt", parts[1]) : "";
  const std::string labels = (given & 2) != 0 ? fuzz::writeInputFile("labels.txt", parts[2]) : "";
  try {
    const cli::LabelledCorpus corpus = cli::readTokenList(tokens, vocab, labels);
    fuzz::checkCorpus(corpus);
    fuzz::checkModelFromCorpus(corpus, options);
  } catch (const cli::CliError&) {
  }
  return 0;
}
