#include "cli/use/new_corpus.h"

#include <filesystem>
#include <unordered_map>

#include "cli/input_error.h"
#include "cli/read/directory_corpus_reader.h"
#include "cli/read/mallet_corpus_reader.h"
#include "cli/read/recorded_tokenizer.h"
#include "cli/read/text_corpus_reader.h"
#include "cli/read/token_list_reader.h"
#include "cli/read/uci_corpus_reader.h"
#include "sampler/api/class_setup.h"

namespace velmora::cli {
namespace {

// As `velmora fit` finds it: "docword.X.txt" gives "vocab.X.txt", any
// other name "vocab.txt".
std::string uciVocabularyFor(const std::string& docwordPath) {
  std::filesystem::path path(docwordPath);
  std::string name = path.filename().string();
  const std::size_t docword = name.find("docword");
  name = docword == std::string::npos ? "vocab.txt" : name.replace(docword, 7, "vocab");
  return path.replace_filename(name).string();
}

LabelledCorpus readAnyFormat(const UseOptions& options,
                             const modelfile::TokenizerRecord& tokenizer) {
  switch (options.format) {
    case CorpusFormat::kText: {
      const RecordedTokenizer words(tokenizer);
      return readTextCorpus(options.corpusPath, words.stopwords(), words.rule());
    }
    case CorpusFormat::kUci:
      return readUciCorpus(options.corpusPath,
                           options.vocabPath.empty() ? uciVocabularyFor(options.corpusPath)
                                                     : options.vocabPath,
                           options.labelsPath);
    case CorpusFormat::kMallet: {
      const RecordedTokenizer words(tokenizer);
      return readMalletCorpus(options.corpusPath, words.stopwords(), words.rule());
    }
    case CorpusFormat::kDirectory: {
      const RecordedTokenizer words(tokenizer);
      return readDirectoryCorpus(options.corpusPath, words.stopwords(), words.rule(),
                                 options.labelsPath);
    }
    case CorpusFormat::kTokens:
      break;
  }
  return readTokenList(options.corpusPath, options.vocabPath, options.labelsPath);
}

// The model's class of a label, or kUnknownClass.
int classOfLabel(const std::string& label, const inference::FittedModel& model) {
  if (model.classLabels[0] == kSharedClassName && isSharedLabel(label, std::nullopt)) return 0;
  for (std::size_t c = 0; c < model.classLabels.size(); ++c)
    if (model.classLabels[c] == label) return static_cast<int>(c);
  return inference::kUnknownClass;
}

bool hasLabels(const UseOptions& options) {
  return isTextFormat(options.format) || !options.labelsPath.empty();
}

}  // namespace

NewCorpus readNewCorpus(const UseOptions& options, const inference::FittedModel& model,
                        const modelfile::TokenizerRecord& tokenizer) {
  LabelledCorpus corpus = readAnyFormat(options, tokenizer);
  std::unordered_map<std::string, int> modelWord;
  for (std::size_t w = 0; w < model.vocabulary.size(); ++w)
    modelWord.emplace(model.vocabulary[w], static_cast<int>(w));
  std::vector<int> wordOf(corpus.vocabulary.size(), inference::kUnknownWord);
  for (std::size_t w = 0; w < corpus.vocabulary.size(); ++w) {
    const auto found = modelWord.find(corpus.vocabulary[w]);
    if (found != modelWord.end()) wordOf[w] = found->second;
  }

  NewCorpus result;
  result.files = corpus.files;
  result.documents.resize(corpus.documents.size());
  for (std::size_t d = 0; d < corpus.documents.size(); ++d) {
    result.names.push_back(corpus.documents[d].name);
    result.labels.push_back(hasLabels(options) ? corpus.documents[d].label : "");
    const int c = hasLabels(options) ? classOfLabel(corpus.documents[d].label, model)
                                     : inference::kUnknownClass;
    result.documents[d].label = c;
    if (c == inference::kUnknownClass) ++result.unknownLabels;
  }
  for (std::size_t i = 0; i < corpus.tokenWord.size(); ++i) {
    const int w = wordOf[static_cast<std::size_t>(corpus.tokenWord[i])];
    result.documents[static_cast<std::size_t>(corpus.tokenDoc[i])].words.push_back(w);
    ++(w == inference::kUnknownWord ? result.unknownTokens : result.knownTokens);
  }
  if (result.knownTokens == 0)
    failAt({options.corpusPath, 0},
           "no word of the corpus is in the model's vocabulary (" +
               std::to_string(result.unknownTokens) + " tokens, all unknown)");
  return result;
}

}  // namespace velmora::cli
