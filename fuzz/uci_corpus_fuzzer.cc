// Fuzz target: the UCI bag-of-words reader. Input: the option bytes (see
// kOptionBytes), then docword.txt, a NUL, vocab.txt, a NUL and the labels
// file. Counts that ask for a huge but legal corpus are left out (see
// asksForHugeCorpus).
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/read/uci_corpus_reader.h"
#include "corpus_checks.h"

// The first says whether the labels file is given (odd: yes);
// the other four pick the filters and the topics of checkModelFromCorpus.
constexpr std::size_t kOptionBytes = 5;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::size_t optionBytes = size < kOptionBytes ? size : kOptionBytes;
  fuzz::FuzzBytes options(data, optionBytes);
  const std::string_view input(reinterpret_cast<const char*>(data) + optionBytes,
                               size - optionBytes);
  const std::vector<std::string_view> parts = fuzz::splitParts(input, 3);
  if (fuzz::asksForHugeCorpus(parts[0], 5000)) return -1;
  const bool withLabels = options.flag();
  const std::string docword = fuzz::writeInputFile("docword.txt", parts[0]);
  const std::string vocab = fuzz::writeInputFile("vocab.txt", parts[1]);
  const std::string labels = withLabels ? fuzz::writeInputFile("labels.txt", parts[2]) : "";
  try {
    const cli::LabelledCorpus corpus = cli::readUciCorpus(docword, vocab, labels);
    fuzz::checkCorpus(corpus);
    fuzz::checkModelFromCorpus(corpus, options);
  } catch (const cli::CliError&) {
  }
  return 0;
}
