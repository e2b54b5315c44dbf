/*
 * Builds the callback that saves one chain's fit as a folder inside the staged output. The
 * callback first gives the tokens back from the sampler's input to the corpus, then makes the
 * folder, evaluates the fit, writes the fit files and the summary, and syncs the folder last. A
 * folder that cannot be made or synced is thrown as a CliError.
 */
#include "cli/chain_outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "cli/chains/chain_seeds.h"
#include "cli/directory/previous_output.h"
#include "cli/fit_files.h"
#include "cli/write/topic_samples.h"
#include "cli/input_error.h"
#include "cli/use/fit_evaluation.h"
#include "cli/write/checked_file.h"

namespace velmora::cli {
namespace {

// The options of chain c's own run: its seed, one chain, and the samples'
// mean where the run keeps every sample (a chain keeps the mean alone).
FitOptions optionsOfChain(const FitOptions& options, int chain) {
  FitOptions own = options;
  // With a run seed of 7, chain 3 is described by seed 9.
  own.seed = chainSeed(options.seed, chain);
  own.chains = 1;
  if (own.storeSamples == SampleStorage::kAll) own.storeSamples = SampleStorage::kMean;
  return own;
}

std::string makeFolder(const StagedOutput& output, int chain) {
  const std::string folder = output.pathOf(chainFolderName(chain));
  // A folder that already exists is accepted and written into.
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
    throw CliError(folder + ": cannot be made: " + std::strerror(errno));
  return folder;
}

void writeChainFolder(const StagedOutput& output, const FitOptions& runOptions,
                      const LabelledCorpus& corpus, const ModelSetup& setup,
                      const FitResults& results, RunTimings timings, int chain) {
  const FitOptions options = optionsOfChain(runOptions, chain);
  const std::string folder = makeFolder(output, chain);
  const auto pathOf = [&](const std::string& name) { return folder + "/" + name; };
  const auto start = std::chrono::steady_clock::now();
  // Coherence over the training documents, as the run's own; the held-out
  // documents are scored by chain 1's model alone.
  const FitEvaluation evaluation = evaluateFit(results, options, corpus, setup, {});
  const auto topWords =
      topWordsOfTopics(TopicSamples::wordsOf(results, corpus.vocabulary.size()), options.topWords);
  writeFitFiles(pathOf, options, corpus, setup, results, topWords, evaluation,
                [&output] { output.passOnThreadInterrupts(); });
  // This time covers the evaluation, the top words and the fit files. The summary is left out
  // because it records the time itself, so it has to be written afterwards.
  timings.writeSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  writeSummaryFile(pathOf("summary.json"), options, corpus, setup, results, timings, nullptr,
                   [&](nlohmann::ordered_json& summary) {
                     addEvaluationToSummary(summary, evaluation, {}, setup);
                     // The count comes from runOptions, since the chain's own options say one
                     // chain: chain 2 of 4 gives {"chain": 2, "of": 4}.
                     summary["chain"] = {{"chain", chain}, {"of", runOptions.chains}};
                   });
  if (!syncDirectory(folder))
    throw CliError(folder + ": cannot be written to the disk: " + std::strerror(errno));
}

}  // namespace

ChainResultsWriter chainOutputWriter(const StagedOutput& output, const FitOptions& options,
                                     LabelledCorpus& corpus, const ModelSetup& setup,
                                     Corpus& input, const RunTimings& timings) {
  // All but the timings is captured by reference, so those objects must outlive the returned
  // writer.
  return [&output, &options, &corpus, &setup, &input, timings](const FitResults& results,
                                                               int chain, double fitSeconds) {
    // The tokens are moved, not copied, so a process can call the writer once: afterwards the
    // input no longer holds them.
    corpus.tokenWord = std::move(input.tokenWord);
    corpus.tokenDoc = std::move(input.tokenDoc);
    RunTimings own = timings;
    own.fitSeconds = fitSeconds;
    writeChainFolder(output, options, corpus, setup, results, own, chain);
  };
}

}  // namespace velmora::cli
