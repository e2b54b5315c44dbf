#include "cli/use/use_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/directory/output_directory.h"
#include "cli/use/model_reader.h"
#include "cli/use/new_corpus.h"
#include "cli/use/use_outputs.h"
#include "cli/use/use_results.h"
#include "cli/use/use_tokenizer.h"
#include "cli/use/use_watch.h"
#include "cli/write/staged_results.h"

namespace velmora::cli {
namespace {

std::vector<std::string> inputFiles(const UseOptions& options) {
  std::vector<std::string> files = {
      options.corpusPath, (std::filesystem::path(options.modelDir) / "model.mat").string()};
  for (const std::string& file : {options.vocabPath, options.labelsPath})
    if (!file.empty()) files.push_back(file);
  files.insert(files.end(), options.stopwordFiles.begin(), options.stopwordFiles.end());
  return files;
}

// The options first, before any file is read.
void checkOptions(const UseOptions& options) {
  const inference::AnalysisOptions analysis = analysisOptions(options, true);
  inference::throwIfError(inference::findHeldOutOptionsError(analysis.prediction.estimator));
  inference::throwIfError(inference::findInferOptionsError(analysis.foldIn));
}

// The tokenizer of text, with its note; other formats have none.
std::optional<UseTokenizer> textTokenizer(const UseOptions& options,
                                          const ModelDirectory& directory) {
  if (options.format != CorpusFormat::kText) return std::nullopt;
  UseTokenizer tokenizer = chooseTokenizer(options, directory.tokenizer, directory.modelPath);
  if (!options.quiet && !tokenizer.note.empty())
    std::fprintf(stderr, "velmora: note: %s\n", tokenizer.note.c_str());
  return tokenizer;
}

// The new documents, split as textTokenizer says.
NewCorpus readCorpusOf(const UseOptions& options, const ModelDirectory& directory) {
  const std::optional<UseTokenizer> tokenizer = textTokenizer(options, directory);
  NewCorpus corpus = readNewCorpus(options, directory.model,
                                   tokenizer ? tokenizer->record : modelfile::TokenizerRecord());
  corpus.tokenizer = tokenizer;
  return corpus;
}

void noteCorpus(const UseOptions& options, const NewCorpus& corpus) {
  if (options.quiet) return;
  std::fprintf(stderr,
               "velmora: read %zu documents: %lld tokens of the model's words, %lld unknown "
               "(dropped); %lld documents without a known label (their class is predicted)\n",
               corpus.names.size(), corpus.knownTokens, corpus.unknownTokens,
               corpus.unknownLabels);
}

void printEvaluation(const NewCorpus& corpus, const UseResults& results) {
  std::printf("documents                      %zu\n", corpus.names.size());
  std::printf("tokens                         %lld (%lld unknown, dropped)\n",
              results.totalTokens, corpus.unknownTokens);
  std::printf("held-out log-likelihood        %.6f\n", results.totalLoglik);
  std::printf("log-likelihood per token       %.6f\n", results.perTokenLoglik());
  std::printf("perplexity                     %.4f\n", results.perplexity());
  const inference::ClassPrediction& prediction = results.prediction;
  if (prediction.labelled == 0) return;
  std::printf("class accuracy                 %.4f (%lld of %lld labelled documents)\n",
              prediction.accuracy, prediction.correct, prediction.labelled);
  std::printf("majority-class accuracy        %.4f\n",
              majorityAccuracy(corpus, prediction.NC));
}

void printWarnings(StagedOutput& output) {
  for (const std::string& warning : output.takeWarnings())
    std::fprintf(stderr, "velmora: warning: %s\n", warning.c_str());
}

// The inference, followed and stopped by an interrupt (use_watch.h).
UseResults watchedResults(const UseOptions& options, const inference::FittedModel& model,
                          const NewCorpus& corpus, const std::optional<StagedOutput>& output) {
  const bool withTopics = options.command == UseCommand::kInfer;
  UseWatch watch;
  watch.documents = static_cast<long long>(corpus.documents.size());
  watch.passes = withTopics ? 2 : 1;
  watch.quiet = options.quiet;
  watch.leftAsItWas = output ? "nothing was written, and " + output->target() + " is as it was"
                             : "nothing was printed";
  UseResults results;
  runWatchedUse(
      [&](const inference::StopRequest& stop, inference::DocumentCount& done) {
        results = computeUseResults(model, corpus, options, withTopics, stop, done);
      },
      watch);
  return results;
}

}  // namespace

void runUse(const UseOptions& options) {
  checkOptions(options);
  std::optional<StagedOutput> output;
  if (options.command == UseCommand::kInfer)
    output.emplace(options.outputDir, options.force, inputFiles(options));
  if (output) printWarnings(*output);
  const ModelDirectory directory = readModelDirectory(options.modelDir);
  const inference::FittedModel& model = directory.model;
  const NewCorpus corpus = readCorpusOf(options, directory);
  noteCorpus(options, corpus);
  const UseResults results = watchedResults(options, model, corpus, output);
  if (options.command == UseCommand::kEvaluate) {
    printEvaluation(corpus, results);
    return;
  }
  const int interrupt = writeAndCommit(*output, [&] {
    writeInferDocTopics(output->pathOf("doc-topics.csv"), model, corpus, results);
    writeDocLoglik(output->pathOf("doc-loglik.csv"), model, corpus, results);
    writePredictedClasses(output->pathOf("predicted-classes.csv"), model, corpus, results);
    writeInferSummary(output->pathOf("summary.json"), options, model, corpus, results);
  });
  printWarnings(*output);
  throwIfInterruptedWhileWriting(*output, interrupt);
  if (!options.quiet) std::fprintf(stderr, "velmora: wrote %s\n", output->target().c_str());
}

}  // namespace velmora::cli
