// Fuzz target: the mallet format's reader, with a stopword file. Input: the
// option bytes (see kOptionBytes), then the corpus file, a NUL and the
// stopword file (none when empty). A bad file must end in a CliError
// naming it; an accepted corpus must be consistent and lead to a call the
// sampler accepts.
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/read/stopwords.h"
#include "cli/read/mallet_corpus_reader.h"
#include "corpus_checks.h"

// The first says whether the built-in stopwords are used (odd: yes);
// the other four pick the filters and the topics of checkModelFromCorpus.
constexpr std::size_t kOptionBytes = 5;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::size_t optionBytes = size < kOptionBytes ? size : kOptionBytes;
  fuzz::FuzzBytes options(data, optionBytes);
  const std::string_view input(reinterpret_cast<const char*>(data) + optionBytes,
                               size - optionBytes);
  const std::vector<std::string_view> parts = fuzz::splitParts(input, 2);
  const bool useBuiltIn = options.flag();
  std::vector<std::string> stopwordFiles;
  if (!parts[1].empty()) stopwordFiles.push_back(fuzz::writeInputFile("stopwords.txt", parts[1]));
  const std::string corpusPath = fuzz::writeInputFile("corpus.txt", parts[0]);
  try {
    const cli::StopwordSet stopwords = cli::buildStopwords(useBuiltIn, stopwordFiles);
    const cli::LabelledCorpus corpus = cli::readMalletCorpus(corpusPath, stopwords);
    fuzz::checkCorpus(corpus);
    fuzz::checkModelFromCorpus(corpus, options);
  } catch (const cli::CliError&) {
  }
  return 0;
}
