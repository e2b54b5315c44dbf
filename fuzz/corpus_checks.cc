/*
 * Runs a text reader on fuzzed bytes and aborts the process when the corpus it returns breaks a
 * rule that later steps rely on. fuzzTextReader splits the input into option bytes, a corpus file
 * and a stopword file, and hands the corpus it reads to checkCorpus. checkModelFromCorpus then
 * filters the vocabulary, checks again and builds a model, which the sampler's own input check has
 * to accept. A CliError on the way counts as a proper refusal and ends the input quietly. The
 * files lie in one temporary folder shared by all inputs of the process.
 */
#include "corpus_checks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "cli/input_error.h"
#include "cli/read/utf8.h"
#include "cli/read/vocabulary_filter.h"
#include "cli/setup/model_setup.h"
#include "sampler/api/fit.h"

namespace velmora::fuzz {
namespace {

// Aborts rather than throws, so that no handler for CliError can swallow a broken rule and the
// fuzzer sees a crash.
[[noreturn]] void fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "corpus fuzz target: %s %s\n", what, detail.c_str());
  std::abort();
}

struct InputFolder {
  std::string path;
  InputFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/velmora-fuzz-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern holds the real folder name only after this
    // call.
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary folder");
    path = pattern;
  }
  // Runs at normal exit, since the one instance is static; an abort skips it and leaves the folder
  // behind. The error_code form keeps a failed removal from throwing out of the destructor.
  ~InputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void checkText(const std::string& text, const char* what) {
  if (cli::findInvalidUtf8(text) != std::string::npos) fail("invalid UTF-8 accepted in", what);
}

}  // namespace

// A later call with the same name overwrites the file, so a returned path holds its bytes only
// until then.
std::string writeInputFile(const char* name, std::string_view bytes) {
  static const InputFolder folder;
  const std::string path = folder.path + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail("cannot write", path);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    fail("cannot write", path);
  std::fclose(file);
  return path;
}

void checkCorpus(const cli::LabelledCorpus& corpus) {
  // Comes first because the loop indexes both arrays by the same j.
  if (corpus.tokenWord.size() != corpus.tokenDoc.size())
    fail("token words and token documents differ in number");
  for (std::size_t j = 0; j < corpus.tokenWord.size(); ++j) {
    if (corpus.tokenWord[j] < 0 ||
        static_cast<std::size_t>(corpus.tokenWord[j]) >= corpus.vocabulary.size())
      fail("a token's word is outside the vocabulary");
    if (corpus.tokenDoc[j] < 0 ||
        static_cast<std::size_t>(corpus.tokenDoc[j]) >= corpus.documents.size())
      fail("a token's document is outside the documents");
  }
  std::unordered_set<std::string> words;
  for (const std::string& word : corpus.vocabulary) {
    checkText(word, "a word");
    if (word.empty()) fail("an empty word in the vocabulary");
    if (!words.insert(word).second) fail("a word twice in the vocabulary:", word);
  }
  for (const cli::Document& document : corpus.documents) {
    checkText(document.name, "a document name");
    checkText(document.label, "a label");
  }
}

// Takes the corpus by value because the filter changes it. The option bytes are consumed in order,
// so moving a read changes what a saved input means.
void checkModelFromCorpus(cli::LabelledCorpus corpus, FuzzBytes& options) {
  const int minDocFreq = options.byte() % 4;
  // Eighths from 0 to 1: a byte of 13 gives 13 % 9 = 4, hence 0.5.
  const double maxDocFraction = (options.byte() % 9) / 8.0;
  cli::filterVocabulary(corpus, minDocFreq, maxDocFraction);
  checkCorpus(corpus);
  // The filter can drop every token, and then there is nothing to fit.
  if (corpus.tokenWord.empty()) return;

  ModelOptions model;
  model.sharedTopics = options.byte() % 3;
  model.classTopics.everyClass = options.byte() % 3;
  model.alpha = 0.5;
  ModelSetup setup;
  try {
    setup = cli::setUpModel(corpus, model);
  } catch (const cli::CliError&) {
    return;
  }
  Corpus input;
  input.NW = static_cast<int>(corpus.vocabulary.size());
  input.ND = static_cast<int>(corpus.documents.size());
  input.tokenWord = corpus.tokenWord;
  input.tokenDoc = corpus.tokenDoc;
  input.docClass = setup.docClass;
  FitConfig config;
  config.classTopics = setup.classTopics;
  config.classAlpha = setup.classAlpha;
  // An empty string means the call is accepted; setUpModel had its chance to refuse above.
  const std::string error = findInputError(input, config);
  if (!error.empty()) fail("the tool would hand the sampler a call it refuses:", error);
}

void fuzzTextReader(TextReader read, const std::uint8_t* data, std::size_t size) {
  // An input shorter than the option bytes goes wholly to the options and leaves both files' text
  // empty.
  const std::size_t optionBytes = size < kTextOptionBytes ? size : kTextOptionBytes;
  FuzzBytes options(data, optionBytes);
  const std::string_view input(reinterpret_cast<const char*>(data) + optionBytes,
                               size - optionBytes);
  const std::vector<std::string_view> parts = splitParts(input, 2);
  const bool useBuiltIn = options.flag();
  std::vector<std::string> stopwordFiles;
  if (!parts[1].empty()) stopwordFiles.push_back(writeInputFile("stopwords.txt", parts[1]));
  const std::string corpusPath = writeInputFile("corpus.txt", parts[0]);
  try {
    const cli::StopwordSet stopwords = cli::buildStopwords(useBuiltIn, stopwordFiles);
    const cli::LabelledCorpus corpus = read(corpusPath, stopwords, cli::WordRule{});
    checkCorpus(corpus);
    checkModelFromCorpus(corpus, options);
  } catch (const cli::CliError&) {
  }
}

}  // namespace velmora::fuzz
