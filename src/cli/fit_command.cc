#include "cli/fit_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "cli/chain_outputs.h"
#include "cli/chains/many_chains.h"
#include "cli/counted.h"
#include "cli/fit_files.h"
#include "cli/checkpoint/checkpoint_place.h"
#include "cli/checkpoint/gentle_interrupts.h"
#include "cli/checkpoint/input_digest.h"
#include "cli/checkpoint/run_checkpointer.h"
#include "cli/checkpoint/shell_words.h"
#include "cli/directory/output_directory.h"
#include "cli/input_error.h"
#include "cli/progress/human_report.h"
#include "cli/progress/run_description.h"
#include "cli/progress_line.h"
#include "cli/read/directory_corpus_reader.h"
#include "cli/read/mallet_corpus_reader.h"
#include "cli/read/memory_budget.h"
#include "cli/read/recorded_tokenizer.h"
#include "cli/read/stopwords.h"
#include "cli/read/text_corpus_reader.h"
#include "cli/read/token_pattern.h"
#include "cli/read/token_list_reader.h"
#include "cli/read/uci_corpus_reader.h"
#include "cli/read/vocabulary_filter.h"
#include "cli/report/report_entry.h"
#include "cli/setup/corpus_warnings.h"
#include "cli/setup/memory_check.h"
#include "cli/setup/schedule_warnings.h"
#include "cli/use/fit_evaluation.h"
#include "cli/use/held_out_file.h"
#include "cli/warnings.h"
#include "cli/write/mat_writer.h"
#include "cli/write/summary_writer.h"
#include "cli/write/top_words.h"
#include "cli/write/topic_printout.h"
#include "cli/write/topic_samples.h"
#include "cli/write/staged_results.h"
#include "sampler/api/run_option_values.h"

namespace velmora::cli {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The vocabulary beside a UCI docword file: "docword.X.txt" gives
// "vocab.X.txt", any other name "vocab.txt".
std::string uciVocabularyFor(const std::string& docwordPath) {
  std::filesystem::path path(docwordPath);
  std::string name = path.filename().string();
  const std::size_t docword = name.find("docword");
  name = docword == std::string::npos ? "vocab.txt" : name.replace(docword, 7, "vocab");
  return path.replace_filename(name).string();
}

std::string vocabularyPath(const FitOptions& options) {
  if (options.format == CorpusFormat::kUci && options.vocabPath.empty())
    return uciVocabularyFor(options.corpusPath);
  return options.vocabPath;
}

// Every file the run reads, for the directories --force must not replace.
std::vector<std::string> inputFiles(const FitOptions& options) {
  std::vector<std::string> files = {options.corpusPath};
  if (options.format == CorpusFormat::kDirectory)
    for (const std::string& file : corpusDirectoryFiles(options.corpusPath)) files.push_back(file);
  for (const std::string& file : {vocabularyPath(options), options.labelsPath})
    if (!file.empty()) files.push_back(file);
  files.insert(files.end(), options.stopwordFiles.begin(), options.stopwordFiles.end());
  return files;
}

// The text format's corpus, split into words by --token-regex or the
// built-in rule (with --keep-digits), its stopword files too.
LabelledCorpus readText(const FitOptions& options) {
  std::optional<TokenPattern> pattern;
  if (!options.tokenRegex.empty()) pattern.emplace(options.tokenRegex);
  const WordRule rule{options.keepDigits, pattern ? &*pattern : nullptr};
  const StopwordSet stopwords =
      buildStopwords(!options.keepStopwords, options.stopwordFiles, rule);
  LabelledCorpus corpus =
      options.format == CorpusFormat::kMallet ? readMalletCorpus(options.corpusPath, stopwords, rule)
      : options.format == CorpusFormat::kDirectory
          ? readDirectoryCorpus(options.corpusPath, stopwords, rule, options.labelsPath)
          : readTextCorpus(options.corpusPath, stopwords, rule);
  corpus.tokenizer = tokenizerRecordOf(options.tokenRegex, options.keepDigits, stopwords);
  return corpus;
}

LabelledCorpus readCorpus(const FitOptions& options) {
  LabelledCorpus corpus;
  switch (options.format) {
    case CorpusFormat::kText:
    case CorpusFormat::kMallet:
    case CorpusFormat::kDirectory:
      corpus = readText(options);
      break;
    case CorpusFormat::kUci:
      corpus = readUciCorpus(options.corpusPath, vocabularyPath(options), options.labelsPath);
      break;
    case CorpusFormat::kTokens:
      corpus = readTokenList(options.corpusPath, options.vocabPath, options.labelsPath);
      break;
  }
  filterVocabulary(corpus, options.minDocFreq, options.maxDocFraction);
  if (corpus.tokenWord.empty())
    failAt({options.corpusPath, 0},
           isTextFormat(options.format)
               ? "the corpus has no tokens once the stopwords and the words "
                 "outside the document-frequency limits are dropped"
               : "the corpus has no tokens");
  // The readers grow these as they go; they are held through the fit.
  corpus.tokenWord.shrink_to_fit();
  corpus.tokenDoc.shrink_to_fit();
  corpus.documents.shrink_to_fit();
  corpus.vocabulary.shrink_to_fit();
  return corpus;
}

// The sampler's inputs. The token arrays move into them for the fit and
// back afterwards (returnTokens), so they are held once.
Corpus samplerCorpus(LabelledCorpus& corpus, const ModelSetup& setup) {
  Corpus input;
  input.NW = static_cast<int>(corpus.vocabulary.size());
  input.ND = static_cast<int>(corpus.documents.size());
  input.tokenWord = std::move(corpus.tokenWord);
  input.tokenDoc = std::move(corpus.tokenDoc);
  input.docClass = setup.docClass;
  return input;
}

void returnTokens(Corpus& input, LabelledCorpus& corpus) {
  corpus.tokenWord = std::move(input.tokenWord);
  corpus.tokenDoc = std::move(input.tokenDoc);
}

// The run options as the table resolved them (run_option_flags.cc), which
// the core maps to the sampler's options.
RunSettings runSettingsOf(const FitOptions& options) {
  RunSettings settings{};
  settings.sampler = options.sampler;
  settings.alphaStep = options.alphaStep;
  settings.partitions = options.partitions;
  settings.threads = options.threads;
  settings.optimizeAfter = options.optimizeAfter;
  settings.optimizeEvery = options.optimizeEvery;
  settings.alpha = options.model.alpha;
  settings.beta = options.beta;
  settings.reportInterval = options.reportInterval;
  return settings;
}

FitConfig samplerConfig(const FitOptions& options, const ModelSetup& setup,
                        const FitProcess& process) {
  FitConfig config;
  config.classTopics = setup.classTopics;
  config.classAlpha = setup.classAlpha;
  config.beta = options.beta;
  config.N = options.burnin;
  config.NS = options.samples;
  config.LAG = options.lag;
  config.SEED = options.seed;
  config.options.alphaRule = options.alphaRule;
  config.options.reestimateAlpha = !options.fixedAlpha;
  config.options.reestimateBeta = !options.fixedBeta;
  config.options.exchange = process.exchange;
  applyRunSettings(runSettingsOf(options), config.options);
  config.options.sampleLayout = kFitSampleLayout;
  // Without every sample in model.mat, the mean is all the outputs need.
  config.sampleKeeping = options.storeSamples == SampleStorage::kAll ? SampleKeeping::kEvery
                                                                    : SampleKeeping::kMean;
  // The outputs are made from the topics and the samples; no dense counts.
  config.denseCounts = false;
  // The outputs read the sparse sampler's mean from its sums a part at a
  // time; many chains compare their dense means.
  config.denseMean = options.chains > 1;
  // Nothing the tool writes needs the exact sampler's visiting order.
  config.tokenOrder = false;
  return config;
}

// The fit, with SIGINT and SIGTERM noted for the observer rather than
// ending the process, so that the sweep finishes (and writes a checkpoint
// where they are on). Not in an MPI job, whose peer may be gone, nor with
// many chains, which take no checkpoints: there an interrupt ends the run
// at once and the staged output says that nothing was written.
FitResults fitCatchingInterrupts(const Corpus& input, const FitConfig& config,
                                 const FitOptions& options, ProgressHost& host) {
  if (config.options.exchange != nullptr || options.chains > 1)
    return fit(input, config, host.host());
  GentleInterrupts interrupts;
  return fit(input, config, host.host());
}

// The host, and whatever scratch of the run it still holds, goes as soon
// as the fit returns, before the results are written. The human report
// watches the run through its observer, beside the checkpoints'; the exact
// one is the sampler's own text. While it runs, an interrupt lets the sweep
// finish (run_checkpointer.h).
FitResults fitWithProgress(const Corpus& input, FitConfig config, const FitOptions& options,
                           const ModelSetup& setup, RunCheckpointer& checkpointer) {
  const bool human = options.report == ReportStyle::kHuman;
  ProgressHost host({config.N, config.NS, config.LAG}, options.quiet,
                    ::isatty(STDERR_FILENO) == 1, stderr, !human);
  if (!human) {
    FitResults results = fitCatchingInterrupts(input, config, options, host);
    host.finish();
    return results;
  }
  HumanReport report({static_cast<long long>(input.tokenWord.size()), setup.classTopics,
                      config.N, config.NS, config.LAG,
                      static_cast<double>(options.reportInterval), !options.fixedAlpha,
                      options.optimizeAfter, options.optimizeEvery},
                     host);
  describeRun(report, options, input, setup);
  if (!options.quiet) checkpointer.watchFirst(report.observer());
  FitResults results = fitCatchingInterrupts(input, config, options, host);
  host.finish();
  report.finish(results);
  return results;
}

std::string workingDirectory() {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) throw CliError("the working directory cannot be found: " + error.message());
  return directory.string();
}

// What the checkpoints record for `velmora resume`; a resume of input
// files that changed since is refused here, once the readers have found
// nothing wrong with them, and before the fit.
ToolSections toolSectionsFor(const FitOptions& options, const FitCheckpointing& checkpointing) {
  ToolSections tool{checkpointing.fitArguments, workingDirectory(), ""};
  if (options.checkpointEvery.off() && checkpointing.resumeFrom == nullptr) return tool;
  tool.inputDigest = digestOfFiles(inputFiles(options));
  if (checkpointing.resumeFrom == nullptr) return tool;
  const std::string then = readToolSections(*checkpointing.resumeFrom, "the checkpoint").inputDigest;
  const std::string changed = firstChangedFile(then, tool.inputDigest);
  if (!changed.empty())
    throw CliError(changed + ": changed since the checkpoint was written, so the checkpoint "
                             "is of another corpus");
  return tool;
}

void attachCheckpoints(FitConfig& config, RunCheckpointer& checkpointer,
                       const FitOptions& options, const FitCheckpointing& checkpointing) {
  config.checkpoints = !options.checkpointEvery.off();
  config.resumeFrom = checkpointing.resumeFrom;
  config.observer = checkpointer.observer();
}

// An interrupted run's staging goes with the StagedOutput; the message
// says how to go on.
// Bytes in MB (10^6 bytes), to one decimal.
std::string megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
  return text;
}

// " (1.8 MB)": the size of the checkpoint as it is on disk.
std::string checkpointFileSize(const RunCheckpointer& checkpointer) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(checkpointer.path(), error);
  if (error) return "";
  return " (" + megabytes(static_cast<std::uint64_t>(bytes)) + " MB)";
}

void throwIfInterrupted(const RunCheckpointer& checkpointer, const FitOptions& options) {
  if (checkpointer.stoppedBy() == 0) return;
  std::string text = std::string("interrupted by ") +
                     GentleInterrupts::nameOf(checkpointer.stoppedBy()) + " after iteration " +
                     std::to_string(checkpointer.iterationsDone()) + " of " +
                     std::to_string(checkpointer.totalIterations()) + "; ";
  if (checkpointer.wroteCheckpoint())
    text += "the run's state is in " + checkpointer.path() + checkpointFileSize(checkpointer) +
            "; continue it with: " + resumeCommandFor(options.outputDir);
  else if (options.checkpointEvery.off())
    text += "no checkpoint was written (--checkpoint-every off), so it cannot be resumed";
  else
    text += "no checkpoint could be written, so it cannot be resumed";
  throw RunInterrupted(text);
}

// The finished run's checkpoint has done its work.
void removeFinishedCheckpoint(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    std::fprintf(stderr, "velmora: warning: %s: cannot be removed\n", path.c_str());
}

void note(const FitOptions& options, const std::string& text) {
  if (!options.quiet) std::fprintf(stderr, "velmora: %s\n", text.c_str());
}

// What the checkpoints cost, for the figures of docs/performance.md. Each
// checkpoint holds the samples kept so far, so they grow through the
// sampling phase: the note gives the smallest and the largest.
void noteCheckpointCost(const FitOptions& options, const RunCheckpointer& checkpointer) {
  const std::vector<CheckpointWriteCost>& costs = checkpointer.costs();
  if (costs.empty()) return;
  double seconds = 0.0;
  std::uint64_t smallest = costs.front().bytes, largest = costs.front().bytes;
  for (const CheckpointWriteCost& cost : costs) {
    seconds += cost.seconds;
    smallest = std::min(smallest, cost.bytes);
    largest = std::max(largest, cost.bytes);
  }
  char text[200];
  if (megabytes(smallest) == megabytes(largest))
    std::snprintf(text, sizeof text, "wrote %zu checkpoints of %s MB, %.3f s each on average",
                  costs.size(), megabytes(largest).c_str(),
                  seconds / static_cast<double>(costs.size()));
  else
    std::snprintf(text, sizeof text,
                  "wrote %zu checkpoints of %s to %s MB (each holds the samples kept so far), "
                  "%.3f s each on average",
                  costs.size(), megabytes(smallest).c_str(), megabytes(largest).c_str(),
                  seconds / static_cast<double>(costs.size()));
  note(options, text);
}

// Said once, before the fit, where a report is asked for and cannot be
// made; the rest of the output is as ever, so --quiet silences it.
void noteReportNotBuilt(const FitOptions& options) {
  if (options.writeReport && !reportIsBuilt())
    note(options, std::string(reportNotBuiltReason()) +
                      ", so report.html is not written (--no-report silences this)");
}

// Said even with --quiet: the results are not what the defined step alone
// would have given.
void warnOfAlphaGuard(const RunReport& report) {
  if (report.alphaEntriesKept == 0) return;
  std::fprintf(stderr,
               "velmora: warning: the defined alpha step would have made %d entries of "
               "alpha negative, zero or not finite (first at burn-in iteration %d); "
               "each kept its previous value. --alpha-step minka does not diverge.\n",
               report.alphaEntriesKept, report.firstKeptIteration);
}

// Whether the sparse sampler's mean is held as its sums all through: the
// report reads them a part at a time, and the held-out documents'
// evaluation makes PHI's one row-major copy from them.
bool meanStaysSparse(const FitConfig& config) {
  return config.options.sampler == Sampler::kSparse &&
         config.sampleKeeping == SampleKeeping::kMean && !config.denseMean;
}

// The tokens, the exact sampler's count arrays and the samples kept must
// fit in memory (the sparse sampler holds no dense count array, and its
// mean, but for many chains, as sums of the non-zero counts, not dense;
// the held-out documents' evaluation then makes PHI's one row-major copy).
void checkFitMemory(const Corpus& input, const FitConfig& config, const FitOptions& options) {
  const MemoryBudget budget;
  std::uint64_t NT = 0;
  for (int topics : config.classTopics) NT += static_cast<std::uint64_t>(topics);
  const bool denseCounts = config.options.sampler == Sampler::kExact;
  const bool sparseMean = meanStaysSparse(config);
  const std::uint64_t heldOutPhi = sparseMean && options.heldOutFraction > 0
                                       ? static_cast<std::uint64_t>(input.NW) * NT * sizeof(double)
                                       : 0;
  const std::uint64_t bytes =
      heldOutPhi +
      fitBytes(input.tokenWord.size(), static_cast<std::uint64_t>(input.NW),
               static_cast<std::uint64_t>(input.ND), NT,
               sparseMean ? 0 : static_cast<std::uint64_t>(storedSamples(options)), denseCounts);
  if (budget.fits(bytes)) return;
  const std::string held =
      denseCounts ? "the run's tokens, count arrays (NW*NT = " + std::to_string(input.NW) + "*" +
                        std::to_string(NT) + ", ND*NT = " + std::to_string(input.ND) + "*" +
                        std::to_string(NT) + ") and kept samples need"
                  : "the run's tokens and kept samples (NW*NT = " + std::to_string(input.NW) +
                        "*" + std::to_string(NT) + ", ND*NT = " + std::to_string(input.ND) + "*" +
                        std::to_string(NT) + " doubles each) need";
  throw CliError(held + budget.beyond(bytes) +
                 "; use fewer topics, or --store-samples mean or none");
}

// What can be known to fail before the first sweep fails then: the
// sampler's domain, the size of model.mat, then (on this machine) the
// exact sampler's dense arrays against the memory, then all the run holds.
void checkBeforeTheFit(const Corpus& input, const FitConfig& config, const FitOptions& options,
                       const LabelledCorpus& corpus, const ModelSetup& setup) {
  const std::string error = findInputError(input, config);
  if (!error.empty()) throw InputError(error);
  modelFileVersion((std::filesystem::path(options.outputDir) / "model.mat").string(), corpus,
                   setup, storedSamples(options), options.burnin, options.matVersion);
  checkDenseArraysFit(input, config, usableMemoryBytes());
  checkFitMemory(input, config, options);
}

// report.html, after summary.json, whose record it shows.
void writeReport(StagedOutput& output, const FitOptions& options, const LabelledCorpus& corpus,
                 const ModelSetup& setup, const FitResults& results) {
  if (!options.writeReport || !reportIsBuilt()) return;
  writeFitReport(output.pathOf(kReportFileName), output.target(), results, corpus, setup,
                 output.pathOf("summary.json"));
}

// Removes the finished run's checkpoint once the results are in place;
// returns the signal of an interrupt that came while they were written,
// or 0 (cli/write/staged_results.h).
int writeResults(StagedOutput& output, const FitOptions& options, const LabelledCorpus& corpus,
                 const ModelSetup& setup, const FitResults& results, RunTimings& timings,
                 const std::vector<std::vector<WordProbability>>& topWords,
                 const FitEvaluation& evaluation, const HeldOutDocuments& heldOut,
                 const std::optional<Convergence>& convergence, ChainProcesses* chains,
                 const std::string& checkpointPath) {
  const auto write = [&] {
    const Clock::time_point start = Clock::now();
    if (chains != nullptr) chains->startWriting();
    const auto pathOf = [&](const std::string& name) { return output.pathOf(name); };
    writeFitFiles(pathOf, options, corpus, setup, results, topWords, evaluation,
                  [&output] { output.passOnThreadInterrupts(); });
    if (evaluation.hasHeldOut)
      writeHeldOutFile(output.pathOf(kHeldOutFileName), evaluation, heldOut, setup);
    if (chains != nullptr) chains->finishWriting();
    timings.writeSeconds = secondsSince(start);
    writeSummaryFile(output.pathOf("summary.json"), options, corpus, setup, results, timings,
                     convergence ? &*convergence : nullptr,
                     [&](nlohmann::ordered_json& summary) {
                       addEvaluationToSummary(summary, evaluation, heldOut, setup);
                     });
    writeReport(output, options, corpus, setup, results);
  };
  return writeAndCommit(output, write, [&] { removeFinishedCheckpoint(checkpointPath); });
}

}  // namespace

void runFit(const FitOptions& options, const FitCheckpointing& checkpointing,
            const FitProcess& process) {
  Warnings warnings;
  // Under MPI only rank 0 writes the output and the checkpoints
  // (FitProcess::writesOutput); the others take their part in each.
  std::optional<StagedOutput> staged;
  const std::string checkpointPath = checkpointPathFor(options.outputDir);
  if (options.format == CorpusFormat::kDirectory)
    checkOutputOutsideCorpus(options.corpusPath, options.outputDir);
  if (process.writesOutput) {
    staged.emplace(options.outputDir, options.force, inputFiles(options));
    prepareCheckpointPlace(checkpointPath, options.outputDir, options.force,
                           checkpointing.resumeFrom != nullptr);
    if (!options.checkpointEvery.off())
      staged->mentionCheckpointOnInterrupt(checkpointPath, resumeCommandFor(options.outputDir));
    for (const std::string& warning : staged->takeWarnings()) warnings.add(warning);
  }
  warnings.flush(stderr);
  noteReportNotBuilt(options);
  RunTimings timings;

  Clock::time_point start = Clock::now();
  LabelledCorpus corpus = readCorpus(options);
  RunCheckpointer checkpointer(checkpointPath, options.checkpointEvery,
                               toolSectionsFor(options, checkpointing), process.exchange,
                               process.writesOutput);
  warnAboutDocuments(corpus, warnings);
  ModelSetup setup = setUpModel(corpus, options.model);
  warnAboutEmptyClasses(corpus, setup, warnings);
  const HeldOutDocuments heldOut =
      holdOutDocuments(corpus, setup, options.heldOutFraction, options.seed);
  if (options.heldOutFraction > 0.0 && heldOut.documents.empty())
    warnings.add(noDocumentHeldOutWarning("--held-out ", options.heldOutFraction));
  FitConfig config = samplerConfig(options, setup, process);
  attachCheckpoints(config, checkpointer, options, checkpointing);
  Corpus input = samplerCorpus(corpus, setup);
  checkBeforeTheFit(input, config, options, corpus, setup);
  warnAboutSchedule(config.N, config.NS, config.LAG, warnings);
  warnAboutReestimationSchedule(config.N, options.optimizeAfter,
                                !options.fixedAlpha || !options.fixedBeta, warnings);
  warnings.flush(stderr);
  timings.readSeconds = secondsSince(start);
  note(options, "read " + counted(input.ND, "document") + ", " + counted(input.NW, "word") +
                    " and " + counted(static_cast<long long>(input.tokenWord.size()), "token") +
                    " in " + counted(static_cast<long long>(setup.classNames.size()), "class"));

  start = Clock::now();
  const std::unique_ptr<ChainProcesses> chains = startChains(
      input, config, options.chains,
      staged ? chainOutputWriter(*staged, options, corpus, setup, input, timings)
             : ChainResultsWriter{});
  FirstChainWatch firstChain(chains.get(), config.observer);
  const FitResults results =
      fitWithProgress(input, firstChain.configOf(config), options, setup, checkpointer);
  throwIfInterrupted(checkpointer, options);
  const std::optional<Convergence> convergence =
      gatherChains(chains.get(), results, config, input.NW, options.chains);
  noteCheckpointCost(options, checkpointer);
  warnOfAlphaGuard(results.report);
  returnTokens(input, corpus);
  timings.fitSeconds = secondsSince(start);
  if (convergence) note(options, describeConvergence(*convergence));
  if (!staged) return;
  StagedOutput& output = *staged;
  const FitEvaluation evaluation = evaluateFit(results, options, corpus, setup, heldOut);
  if (evaluation.hasHeldOut) note(options, heldOutNote(evaluation, heldOut));

  const auto topWords =
      topWordsOfTopics(TopicSamples::wordsOf(results, corpus.vocabulary.size()),
                       std::max(options.topWords, options.printTopics));
  const int interrupt = writeResults(output, options, corpus, setup, results, timings, topWords,
                                     evaluation, heldOut, convergence, chains.get(),
                                     checkpointPath);
  for (const std::string& warning : output.takeWarnings()) warnings.add(warning);
  warnings.flush(stderr);
  throwIfInterruptedWhileWriting(output, interrupt);
  note(options, "wrote " + output.target());
  if (convergence && !convergence->advice.empty()) note(options, convergence->advice);
  if (options.printTopics > 0 && !options.quiet)
    printTopicsByClass(stdout, topWords, corpus, setup, options.printTopics);
}

}  // namespace velmora::cli
