// Fuzz target: the two one-entry-a-line files of the UCI and token-list
// formats on their own, the labels file and the vocabulary. Input: the
// labels file, a NUL, the vocabulary. Each must be read or refused with a
// CliError; what is read must be well-formed UTF-8, the vocabulary without
// an empty or repeated word.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cli/read/labels_reader.h"
#include "cli/read/utf8.h"
#include "cli/read/vocabulary_reader.h"
#include "corpus_checks.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "document_labels_fuzzer: %s\n", what);
  std::abort();
}

bool isWellFormed(const std::string& text) {
  return velmora::cli::findInvalidUtf8(text) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = fuzz::splitParts(input, 2);
  try {
    const std::vector<cli::Document> documents =
        cli::readDocumentLabels(fuzz::writeInputFile("labels.txt", parts[0]));
    for (const cli::Document& document : documents) {
      if (!isWellFormed(document.name) || !isWellFormed(document.label))
        fail("a name or label is not well-formed UTF-8");
      if (document.label.find('\t') != std::string::npos) fail("a label holds a tab");
    }
  } catch (const cli::CliError&) {
  }
  try {
    const std::vector<std::string> vocabulary =
        cli::readVocabulary(fuzz::writeInputFile("vocab.txt", parts[1]));
    std::unordered_set<std::string> seen;
    for (const std::string& word : vocabulary) {
      if (word.empty() || !isWellFormed(word)) fail("an empty or ill-formed word was read");
      if (!seen.insert(word).second) fail("a word was read twice");
    }
  } catch (const cli::CliError&) {
  }
  return 0;
}
