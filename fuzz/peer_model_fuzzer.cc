// Fuzz target: the readers of other tools' exported models (evaluate
// --model-format: MALLET's state, topic-word weights and word-topic
// counts, the tomotopy export). Input: one byte that picks the format,
// then the file. A bad file must end in a CliError (naming the file); an
// accepted one must give a model the inference's own check accepts, its
// words distinct and well-formed, each topic's word distribution positive
// and summing to 1. Never a crash, an out-of-bounds access, an undefined
// cast or an allocation beyond the fuzzer's limit (the sanitizers' and
// libFuzzer's part: the readers check a model's size before they hold it).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "cli/input_error.h"
#include "cli/use/peer_model.h"
#include "corpus_checks.h"

namespace {

using namespace velmora;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "peer_model_fuzzer: %s\n", what);
  std::abort();
}

constexpr cli::ModelFormat kFormats[] = {cli::ModelFormat::kMalletState,
                                         cli::ModelFormat::kMalletWeights,
                                         cli::ModelFormat::kMalletCounts,
                                         cli::ModelFormat::kTomotopy};

// The priors the command line must give where the export lacks them.
cli::PeerPriors priorsFor(cli::ModelFormat format) {
  cli::PeerPriors priors;
  if (format == cli::ModelFormat::kMalletWeights || format == cli::ModelFormat::kMalletCounts)
    priors.alpha = 0.1;
  if (format == cli::ModelFormat::kMalletCounts) priors.beta = 0.01;
  return priors;
}

void checkModel(const inference::FittedModel& model) {
  if (!inference::findModelError(model).empty()) fail("an accepted model fails its check");
  if (model.NW != static_cast<int>(model.vocabulary.size()) || model.NW < 1 || model.NT < 1)
    fail("the sizes do not match the vocabulary");
  std::unordered_set<std::string> words(model.vocabulary.begin(), model.vocabulary.end());
  if (words.size() != model.vocabulary.size() || words.count("") != 0)
    fail("a word twice, or an empty word");
  const std::vector<double>& phi = model.wordTopicSamples.at(0);
  const std::size_t K = static_cast<std::size_t>(model.NT);
  for (std::size_t t = 0; t < K; ++t) {
    double sum = 0.0;
    for (std::size_t w = 0; w < static_cast<std::size_t>(model.NW); ++w) {
      const double p = phi[w * K + t];
      if (!(p > 0.0) || !std::isfinite(p)) fail("a probability that is not positive");
      sum += p;
    }
    if (!(std::fabs(sum - 1.0) < 1e-9)) fail("a topic's probabilities do not sum to 1");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const cli::ModelFormat format = kFormats[data[0] % 4];
  const std::string path = fuzz::writeInputFile(
      "export.txt", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    checkModel(cli::readPeerModel(format, path, priorsFor(format)).model);
  } catch (const cli::CliError& error) {
    if (std::string(error.what()).find(path) == std::string::npos)
      fail("a refusal that does not name the file");
  }
  return 0;
}
