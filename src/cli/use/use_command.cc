#include "cli/use/use_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/directory/output_directory.h"
#include "cli/input_error.h"
#include "cli/use/model_reader.h"
#include "cli/use/new_corpus.h"
#include "cli/use/peer_model.h"
#include "cli/use/use_outputs.h"
#include "cli/use/use_results.h"
#include "cli/use/use_tokenizer.h"
#include "cli/use/use_watch.h"
#include "cli/write/staged_results.h"
#include "inference/completion.h"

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
  if (options.modelFormat == ModelFormat::kVelmora && (options.peerAlpha || options.peerBeta))
    throw CliError(std::string(options.peerAlpha ? "--alpha" : "--beta") +
                   " applies to another tool's model only (--model-format mallet-weights "
                   "or mallet-counts): a model of velmora fit holds its priors");
}

// The model: a directory of velmora fit, or another tool's export.
ModelDirectory readModel(const UseOptions& options) {
  if (options.modelFormat == ModelFormat::kVelmora) return readModelDirectory(options.modelDir);
  return readPeerModel(options.modelFormat, options.modelDir,
                       PeerPriors{options.peerAlpha, options.peerBeta});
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

// Document completion needs each document's class; a model of one class
// has only the one.
std::vector<inference::NewDocument> documentsWithClasses(const inference::FittedModel& model,
                                                         const NewCorpus& corpus) {
  std::vector<inference::NewDocument> documents = corpus.documents;
  for (std::size_t d = 0; d < documents.size(); ++d) {
    if (documents[d].label != inference::kUnknownClass) continue;
    if (model.NC() > 1)
      throw CliError("--completion needs each document's class, and document " +
                     std::to_string(d + 1) + " (\"" + corpus.names[d] + "\") has " +
                     (corpus.labels[d].empty() ? std::string("no label")
                                               : "the label \"" + corpus.labels[d] + "\"") +
                     ", which is none of the model's classes");
    documents[d].label = 0;
  }
  return documents;
}

void printCompletion(const inference::FittedModel& model, const NewCorpus& corpus,
                     const std::vector<inference::NewDocument>& documents,
                     const UseOptions& options) {
  const inference::CompletionScore score =
      inference::scoreCompletion(model, documents, analysisOptions(options, true).foldIn);
  std::printf("documents                      %zu\n", corpus.names.size());
  std::printf("tokens folded in               %lld (%lld unknown, dropped)\n",
              score.foldedTokens, corpus.unknownTokens);
  std::printf("tokens scored                  %lld\n", score.scoredTokens);
  std::printf("completion log-likelihood      %.6f\n", score.loglik);
  std::printf("log-likelihood per token       %.6f\n", score.perTokenLoglik());
  std::printf("perplexity                     %.4f\n", score.perplexity());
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
  const ModelDirectory directory = readModel(options);
  const inference::FittedModel& model = directory.model;
  const NewCorpus corpus = readCorpusOf(options, directory);
  if (options.command == UseCommand::kEvaluate && options.completion) {
    const std::vector<inference::NewDocument> documents = documentsWithClasses(model, corpus);
    noteCorpus(options, corpus);
    printCompletion(model, corpus, documents, options);
    return;
  }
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
