/*
 * Turns argv into a CommandLine that holds the options of one subcommand, or an exit status when
 * there is nothing to run. parseCommandLine declares the subcommands and their options on a CLI11
 * app, bound to local variables, then parses, then checks the options against one another and
 * derives the values that depend on several. The add functions only declare, because an option may
 * stand before or after another it depends on. A failed check is thrown as a CLI11 parse error, so
 * it ends in the same handler as a mistyped option: a message, a hint and status 2.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "cli/chains/chain_seeds.h"
#include "cli/checkpoint/checkpoint_interval.h"
#include "cli/familiar_options.h"
#include "cli/option_suggestion.h"
#include "cli/option_values.h"
#include "cli/read/token_pattern.h"
#include "cli/run_option_flags.h"
#include "cli/report/report_command_line.h"
#include "cli/setup/class_topics_option.h"
#include "cli/use/use_command_line.h"
#include "sampler/api/domain.h"

namespace velmora::cli {
namespace {

// The status the help promises under EXIT STATUS for a usage error; the two have to change
// together.
constexpr int kUsageError = 2;

const char* const kDescription =
    "velmora - topic models with a shared block of topics and one block per "
    "document class, fitted by collapsed Gibbs sampling";

// A raw string, printed with the line breaks and indentation it has here. It repeats values that
// the code sets elsewhere, such as the 10 minutes between checkpoints and the exit status 2, so a
// change to one of those has to be made here too.
const char* const kFitFooter = R"(DESCRIPTION
  velmora fit reads a corpus whose documents carry class labels, runs the
  sampler and writes the results to DIR. The same inputs and seed give the
  same bits. The burn-in re-estimates alpha by Minka's fixed point
  (--alpha-step minka); with --alpha-step defined the run is exactly the
  MATLAB/Octave function Velmora's, bit for bit (its step can diverge on
  corpora of many short documents: the run then keeps the entries it would
  take out of the positive range, and says so). --optimize-after N keeps
  alpha and beta at their starting values through the first N burn-in
  iterations, --optimize-every K re-estimates them every K-th iteration
  after that (MALLET's --optimize-burn-in and --optimize-interval). The
  minka step waits by default for a quarter of the burn-in, at most 50
  iterations, and then re-estimates every twentieth of it, at most every
  10 (200 iterations: from iteration 50, every 10): re-estimated from the
  first sweep on, alpha falls while the topics are still forming and the
  model fits worse. The defined step re-estimates before every sweep.
  Standard output shows a report for people (--report human): the run's
  sizes and blocks, then the iteration of the burn-in or the sampling,
  the log-likelihood per token, beta, alpha summed over each block, the
  time so far and the time left, a line at each phase's ends and about
  every --report-interval seconds, in a log file as on a terminal.
  --report exact prints the argument banner and the progress report
  byte for byte as the MEX function does. On a terminal, a live line on
  standard error shows the iteration, the phase and the time left.

CORPUS FORMATS
  text    One document per line: NAME<TAB>LABEL<TAB>TEXT. Blank lines are
          skipped; further tabs belong to the text. The text is split into
          words: maximal runs of letters, where a letter is an ASCII letter
          or any byte >= 0x80 (so UTF-8 words stay whole); ASCII letters are
          lowercased. With --keep-digits, maximal runs of letters and
          digits that hold a letter ("utf8", "x86"; "2024" is no word);
          with --token-regex REGEX, the matches of REGEX (PCRE2 with
          Unicode properties: "\p{L}[\p{L}\p{P}]*\p{L}" keeps "don't"),
          ASCII letters lowercased; stopword files are split alike.
          Stopwords are dropped (--stopwords, --keep-stopwords).
          Words are numbered in order of first appearance. Tokens go to the
          sampler in document order and, within a document, in text order.
  mallet  MALLET's one-document-a-line file: NAME LABEL TEXT, the name and
          the label each ended by blanks (spaces, tabs), the blanks and
          commas after them skipped, as MALLET's import-file reads it. The
          text is split as the text format's.
  dir     CORPUS is a directory of text files, one document each, named by
          its path below CORPUS; a file in a subfolder has the first-level
          subfolder's name as its label, a file directly in CORPUS the
          empty label (the shared class: without subfolders, plain LDA).
          --labels FILE ("name<TAB>label" lines) gives the labels in place
          of the subfolders. Names starting with "." are left out, links
          to folders are not followed; documents in the byte order of their
          names. The text is split as the text format's.
  uci     The UCI bag-of-words pair. CORPUS is docword.txt: three header
          lines D, W and NNZ, then NNZ lines "doc word count" (1-based).
          --vocab names vocab.txt (W words, one a line; by default the file
          beside CORPUS whose name has "vocab" for "docword", or vocab.txt).
          Each line becomes `count` tokens, given to the sampler in file order.
  tokens  The MATLAB call's token lists: one token per line as "word doc"
          (1-based; WS and DS side by side), taken in the given order.
          --vocab names the words (line w is word w; without it, word w is
          called "w" and NW is the largest word number).
  For uci and tokens, --labels FILE gives the documents: line d is document
  d, as "LABEL" or "NAME<TAB>LABEL" (an empty line: the empty label).
  Without it every document has the empty label and a number for a name.
  Every input must be UTF-8; CR-LF line ends and a byte-order mark at the
  start of a file are accepted, a NUL byte or a CR alone (old Mac line
  ends) is refused with its line and column. A label with leading or trailing blanks,
  a document name given twice and a class left without tokens are warned
  about (the blanks belong to the label).

CLASSES AND TOPICS
  Documents labelled "" or "-" (or the --shared-label) form class 0, the
  shared class, whose documents use the shared block only. Every other label
  is a class, numbered 1, 2, ... in order of first appearance in the corpus;
  its documents use the shared block and the class's own block. Class c's
  alpha vector is --alpha on the shared block and on block c, 0 elsewhere.
  --shared-topics sets the shared block's size (TC(1) of the MATLAB call),
  --class-topics the size of each class's block: "K" for every class,
  "LABEL=K,..." per label, or both ("5,news=10").

SAMPLERS
  sparse  (the default) The sparse sampler: the same model and conditional,
          drawn from its own random streams, at a cost that follows the
          non-zero counts rather than the topics; the sweep runs in P
          rounds over P partitions of the documents and the vocabulary
          (16 by default) on --threads threads (by default the machine's
          cores, at most P). The results depend on the inputs, --seed and
          --partitions, never on --threads or the machine. With P = 1 it is
          exact in distribution; with P > 1 only the topic totals lag
          within a round. It takes --alpha-step minka (or --fixed-alpha).
          It is 10 times faster than exact at 1,000 topics, and 1.5 times
          at 100 topics on one thread.
  exact   The MATLAB function's sampler: every open topic of every token,
          one token after another, bit for bit its results.
          --alpha-step defined chooses it where --sampler is not given.
          Its cost grows with the topics; its sweep runs on one thread
          (--threads is the burn-in's alpha step's).

OUTPUT (DIR)
  model.mat       PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT exactly as the MATLAB
                  call returns them, plus VOCABULARY, CLASSES and DOCUMENTS
                  (column cells of text), TC (topics per block), DOCCLASS
                  (1-based), DOCLENGTH, WORDFREQ, the burn-in's BETATRACE
                  and ALPHATRACE (each class's alpha total), and
                  MODELFORMAT (what velmora infer and evaluate check).
                  MAT version 5 (load it in MATLAB, Octave, scipy or R)
                  where every variable fits in its 2 GB; else MAT version
                  7.3, HDF5 with the same variables (load it in MATLAB, or
                  read it with h5py), or as --mat-version says.
                  With --store-samples mean, PHI and THETA are 1-by-1 cells
                  holding the samples' mean; with none, 0-by-1 cells.
  topics.txt      One line per topic, tab-separated as MALLET's topic keys:
                  number, block, class, alpha, tokens at the end of the
                  run, and the --top-words (20) most probable words of the
                  samples' mean, separated by spaces; then its coherence
                  (UMass, NPMI of its --coherence-words top words). Its
                  first line names the columns: "topic block class alpha
                  tokens words umass npmi".
  doc-topics.csv  Per document: name, class and mean topic proportions (NA
                  where there is none: a class without tokens); the header
                  names each topic's block and class ("topic3 block1 news").
  doc-topics-sparse.csv
                  In place of doc-topics.csv with --doc-topics-max K or
                  --doc-topics-threshold T: "document,class,topic,proportion"
                  rows, per document the topics of proportion T or more, at
                  most K, largest first. Without them, where doc-topics.csv
                  would hold more than 10,000,000 proportions (ND*NT), the
                  same rows of the topics that held one of the document's
                  tokens in some sample (above the share of alpha alone),
                  unless --dense-doc-topics.
  topic-state.gz  With --save-state: every token's final topic, gzip text
                  as MALLET's --output-state ("doc source pos typeindex
                  type topic", numbers from 0).
  topic-word-weights.txt
                  With --topic-word-weights: "topic<TAB>word<TAB>weight"
                  for every topic and word, the weight the final beta plus
                  the word's tokens in the topic (topics from 0), as
                  MALLET's --topic-word-weights-file.
  word-topic-counts.txt
                  With --word-topic-counts: per word "index word
                  topic:count ...", most tokens first (numbers from 0), as
                  MALLET's --word-topic-counts-file.
  held-out.csv    With --held-out F: the documents kept out of the fit, each
                  with its class, tokens, log-likelihood, predicted class
                  and the posterior of every class.
  loglik.csv      The burn-in log-likelihood trace (LOGLIK).
  loglik.svg      A plot of that trace, its y-axis fitted to the trace
                  after its first tenth (at most 20 iterations).
  summary.json    Inputs, sizes, classes, seed, timings, final alpha and beta
                  (a value that is no number as the string "NaN"), the
                  coherence, and with --held-out F the held-out documents'
                  log-likelihood per token, perplexity, class accuracy and
                  confusion table.
  report.html     The interactive report of the fit: one page that opens
                  offline in a browser (see velmora report --help); not
                  with --no-report, nor from a velmora built without it.
  The files are written to a hidden directory beside DIR, which is renamed
  to DIR once all are complete. An existing DIR is replaced only with
  --force, only then, and only when velmora wrote it and nothing else is in
  it; never the current directory, a directory holding it or an input. A
  DIR that is a link to a directory stands for that directory. One run at a
  time writes DIR; a second is refused at its start.

CHAINS
  --chains C runs C independent chains of the same fit: chain c with seed
  SEED+c-1, so chain 1 is the run without --chains and chain c alone is
  "velmora fit ... --seed SEED+c-1". Chains 2..C run beside chain 1, each
  in a process of its own (C times the memory of one). DIR holds chain 1's
  outputs, and DIR/chain-c chain c's (model.mat, topics.txt, doc-topics,
  loglik.csv and .svg, summary.json: the files of its run alone, with its
  samples' mean as --store-samples mean keeps it; infer, evaluate and
  report take the folder). summary.json adds "convergence": the
  split R-hat of the burn-in log-likelihood's last half (below 1.1: no sign
  against convergence), and each chain's mean Jensen-Shannon distance (in
  bits, 0 to 1) to chain 1's topics, matched one to one within each block.
  Standard error shows both; where the chains disagree, the run ends with
  what to do (a longer burn-in, or the best chain), kept as "advice". A
  chain that dies ends the run after chain 1's current iteration, with its
  number and how it ended, and nothing written.
CHECKPOINTS
  Every --checkpoint-every (by default 10 minutes of run time; a number of
  iterations, a time such as 30s, 10m or 2h, or off) the run writes its
  whole state to DIR.checkpoint, beside DIR: written to a temporary file,
  flushed to disk and renamed, so a crash leaves the one before intact.
  SIGINT or SIGTERM lets the current sweep finish, writes the checkpoint,
  removes the staged files and exits with status 130 (a second one stops
  at once). "velmora resume DIR" then continues the run, in the same
  directory and with the same command line, to the very results of the
  run that was never stopped (summary.json's timings aside). A finished
  run removes its checkpoint. A new fit of DIR does not replace the
  checkpoint of an interrupted one unless --force is given.

EXIT STATUS
  0 on success, 1 on bad input or a failure to write (the message names the
  file and line), 2 on a usage error, 130 when interrupted. No partial
  output is left behind.

EXAMPLE
  velmora fit examples/kjv/docword.txt --format uci \
      --labels examples/kjv/labels.txt -o kjv-model \
      --shared-topics 6 --class-topics 3 --burnin 200 --print-topics 10)";

// The checks of the options that take counts: 0 or more, or 1 or more.
CLI::Validator count(const std::string& option) { return integerOption(option, 0, INT_MAX); }
CLI::Validator positiveCount(const std::string& option) {
  return integerOption(option, 1, INT_MAX);
}

// Declares where the corpus comes from and which of its words are kept. Whether an option suits
// the format is not asked here, since --format may come later on the command line;
// checkFormatOptions does that after the parse.
void addCorpusOptions(CLI::App& fit, FitOptions& options) {
  const std::string group = "Corpus";
  // A name without dashes makes a positional argument in CLI11, so the corpus can stand before or
  // after the options.
  fit.add_option("CORPUS", options.corpusPath,
                 "The corpus file (for --format uci, the docword file;\n"
                 "for --format dir, the directory)")
      ->required()->check(nonEmptyOption("CORPUS"))->type_name("FILE")->group(group);
  // This uses transform rather than check because a CLI11 transform may rewrite the text before it
  // is converted to the enum, while a check can only accept or refuse it. The default_str call
  // puts the word "text" in the help in place of the captured default.
  fit.add_option("--format", options.format,
                 "The corpus format: text, uci, tokens, mallet or dir\n"
                 "(see CORPUS FORMATS)")
      ->transform(choiceOption("--format", {"text", "uci", "tokens", "mallet", "dir"}))
      ->type_name("FORMAT")->default_str("text")->group(group);
  // An empty path has to be refused here, because checkFormatOptions takes an empty vocabPath to
  // mean that the option was not given. The same holds for --labels below.
  fit.add_option("--vocab", options.vocabPath,
                 "The vocabulary, one word a line (uci, tokens)")
      ->check(nonEmptyOption("--vocab"))->type_name("FILE")->group(group);
  fit.add_option("--labels", options.labelsPath,
                 "The documents, one a line: LABEL or NAME<TAB>LABEL\n"
                 "(uci, tokens; dir: NAME<TAB>LABEL, NAME the file's\n"
                 "path below CORPUS, in place of the subfolders)")
      ->check(nonEmptyOption("--labels"))->type_name("FILE")->group(group);
  fit.add_option("--stopwords", options.stopwordFiles,
                 "More stopwords, one a line, '#' for a comment;\n"
                 "may be repeated (text)")
      ->check(nonEmptyOption("--stopwords"))->type_name("FILE")->default_str("")->group(group);
  fit.add_flag("--keep-stopwords", options.keepStopwords,
               "Do not drop the built-in English stopwords (text)")->group(group);
  // With 1 nothing is dropped, since a word of the corpus stands in at least one document; hence
  // the lower bound of 1 rather than 0.
  fit.add_option("--min-doc-freq", options.minDocFreq,
                 "Drop the words found in fewer than N documents")
      ->transform(positiveCount("--min-doc-freq"))->type_name("N")->group(group);
  fit.add_option("--max-doc-fraction", options.maxDocFraction,
                 "Drop the words found in more than this fraction\n"
                 "of the documents (0 to 1)")
      ->transform(fractionOption("--max-doc-fraction"))->type_name("F")->group(group);
}

// Two values go to the caller's strings instead of the options. The topics list is parsed only
// after the familiar options have been applied to it, and the shared label counts only when it was
// given, which the string alone cannot tell.
void addModelOptions(CLI::App& fit, FitOptions& options, RunOptionSlots& slots,
                     std::string& classTopics, std::string& sharedLabel) {
  const std::string group = "Model";
  // There is no check for an empty value here: --shared-label "" is a real choice, told from an
  // absent option by its count after the parse.
  fit.add_option("--shared-label", sharedLabel,
                 "The label of the shared class, whose documents use\n"
                 "the shared block only (default: \"\" and \"-\")")
      ->type_name("LABEL")->default_str("")->group(group);
  fit.add_option("--shared-topics", options.model.sharedTopics,
                 "Topics of the shared block")
      ->transform(count("--shared-topics"))->type_name("K")->group(group);
  fit.add_option("--class-topics", classTopics,
                 "Topics of each class's block: K for every class,\n"
                 "LABEL=K,... per label, or both (\"5,news=10\")")
      ->type_name("LIST")->group(group);
  // Alpha and beta go through the slots, as the sampler's options do, and reach the fit's options
  // in applyRunOptions once the whole line has been read.
  addRunOption(fit, RunOption::kAlpha, slots, group, "A");
  addRunOption(fit, RunOption::kBeta, slots, group, "B");
}

void addChainsOption(CLI::App& fit, FitOptions& options) {
  // The help text spells out the upper bound of 64 by hand, so it has to follow kMaxChains when
  // that changes.
  fit.add_option("--chains", options.chains,
                 "Independent chains, 1 to 64, chain c with seed\n"
                 "SEED+c-1, each in a process of its own; the\n"
                 "outputs are chain 1's, DIR/chain-c chain c's, and\n"
                 "summary.json gets their R-hat and topic agreement\n"
                 "(see CHAINS)")
      ->transform(integerOption("--chains", 1, kMaxChains))->type_name("C")->group("Run");
}

// What many chains need: a seed for each, and a burn-in long enough for
// the split R-hat of its last half.
void checkChainOptions(const FitOptions& options) {
  if (options.chains == 1) return;
  // Chain c takes seed SEED+c-1, so the last chain needs the largest. SEED 2147483647 with 2
  // chains would need 2147483648, which a 32-bit int cannot hold, and is refused; SEED 2147483646
  // with 2 chains just fits.
  if (!chainSeedsFit(options.seed, options.chains))
    throw CLI::ValidationError("--chains", "chain " + std::to_string(options.chains) +
                                               " would need a seed above 2147483647");
  // A burn-in of exactly kMinChainBurnin passes. The option itself allows 0, which is why a fit of
  // several chains needs this second look.
  if (options.burnin < kMinChainBurnin)
    throw CLI::ValidationError("--chains", "needs --burnin " + std::to_string(kMinChainBurnin) +
                                               " or more, for the R-hat of the burn-in's "
                                               "last half");
}

// Many chains take no checkpoints yet: the chains beside the first would
// have to be resumed with it.
void applyChainDefaults(const CLI::App& fit, FitOptions& options) {
  if (options.chains == 1) return;
  // An interval the user typed is refused, so that nobody relies on checkpoints that will not be
  // written, while the default interval is turned off without a word. The option's count tells the
  // two apart, and a typed "off" passes.
  if (fit.count("--checkpoint-every") > 0 && !options.checkpointEvery.off())
    throw CLI::ValidationError("--checkpoint-every",
                               "--chains takes no checkpoints yet (only off)");
  // This overrides the interval parsed earlier, so the function has to run after that parse; in
  // the other order the default interval would come back.
  options.checkpointEvery = parseCheckpointInterval("off");
}

void addRunOptions(CLI::App& fit, FitOptions& options, RunOptionSlots& slots) {
  const std::string group = "Run";
  // The burn-in may be 0, while the samples and the lag below start at 1. Several chains ask for a
  // longer burn-in, in checkChainOptions.
  fit.add_option("--burnin", options.burnin, "Burn-in iterations (N)")
      ->transform(count("--burnin"))->type_name("N")->group(group);
  fit.add_option("--samples", options.samples, "Samples to take, at least 1 (NS)")
      ->transform(positiveCount("--samples"))->type_name("NS")->group(group);
  fit.add_option("--lag", options.lag, "Iterations between samples, at least 1 (LAG)")
      ->transform(positiveCount("--lag"))->type_name("LAG")->group(group);
  // The whole range of int is taken, negative seeds included; checkChainOptions narrows the upper
  // end when several chains need seeds of their own.
  fit.add_option("--seed", options.seed,
                 "The MATLAB call's SEED; the generator takes 2*SEED+1")
      ->transform(integerOption("--seed", INT_MIN, INT_MAX))->type_name("SEED")->group(group);
  fit.add_option("--alpha-rule", options.alphaRule,
                 "joint: alpha re-estimated block by block;\n"
                 "per-class: each class's vector from its own\n"
                 "documents, with the one-line progress report\n"
                 "(the 32-bit Linux build's rule)")
      ->transform(choiceOption("--alpha-rule", {"joint", "per-class"}))
      ->type_name("RULE")->default_str("joint")->group(group);
  addRunOption(fit, RunOption::kAlphaStep, slots, group, "STEP");
  fit.add_flag("--fixed-alpha", options.fixedAlpha,
               "Keep alpha at --alpha: no re-estimation")->group(group);
  fit.add_flag("--fixed-beta", options.fixedBeta,
               "Keep beta at --beta: no re-estimation")->group(group);
}

// The sampler, its partitions and the run's threads (applyRunOptions
// checks them together once they are parsed).
void addSamplerOptions(CLI::App& fit, FitOptions& options, RunOptionSlots& slots) {
  const std::string group = "Sampler";
  addRunOption(fit, RunOption::kSampler, slots, group, "NAME");
  addRunOption(fit, RunOption::kThreads, slots, group, "T");
  addRunOption(fit, RunOption::kPartitions, slots, group, "P");
  addChainsOption(fit, options);
}

// When the burn-in re-estimates alpha and beta (MALLET's
// --optimize-burn-in and --optimize-interval).
void addReestimationScheduleOptions(CLI::App& fit, RunOptionSlots& slots) {
  // Both are put in the "Run" group, so the help lists them with the burn-in they act on; CLI11
  // gathers the options by group name, not by the function that adds them.
  addRunOption(fit, RunOption::kOptimizeAfter, slots, "Run", "N");
  addRunOption(fit, RunOption::kOptimizeEvery, slots, "Run", "K");
}

void addOutputOptions(CLI::App& fit, FitOptions& options) {
  const std::string group = "Output";
  // Required, as there is no directory to fall back on. Without it the parse itself fails, before
  // any check between options is reached.
  fit.add_option("-o,--output", options.outputDir, "The output directory (see OUTPUT)")
      ->required()->check(nonEmptyOption("--output"))->type_name("DIR")->group(group);
  // The same flag decides whether a fit may start over where an interrupted run left its
  // checkpoint, so it reaches further than the output directory this text speaks of.
  fit.add_flag("--force", options.force,
               "Replace an earlier output of velmora in DIR, once\n"
               "the new results are complete (see OUTPUT)")->group(group);
  fit.add_flag("-q,--quiet", options.quiet,
               "No banner, no report, no live line, no\n"
               "--print-topics (warnings and errors still go\n"
               "to standard error)")->group(group);
  fit.add_option("--store-samples", options.storeSamples,
                 "What model.mat keeps of the samples: all, their\n"
                 "mean (PHI and THETA then hold one matrix each)\n"
                 "or none")
      ->transform(choiceOption("--store-samples", {"all", "mean", "none"}))
      ->type_name("WHAT")->default_str("all")->group(group);
  fit.add_option("--mat-version", options.matVersion,
                 "model.mat's MAT version: 5 or 7.3 (HDF5); by\n"
                 "default 5 where every variable fits in its 2 GB,\n"
                 "else 7.3")
      ->transform(choiceOption("--mat-version", {"auto", "5", "7.3"}))
      ->type_name("VERSION")->default_str("auto")->group(group);
  fit.add_option("--print-topics", options.printTopics,
                 "At the end, print the K top words of each topic,\n"
                 "by class")->transform(count("--print-topics"))->type_name("K")->group(group);
}

void addCheckpointOptions(CLI::App& fit, std::string& every) {
  // Kept as text because the value may be a count, a time or "off". parseCheckpointInterval reads
  // it after the parse, where its error is given the option's name.
  fit.add_option("--checkpoint-every", every,
                 "Write DIR.checkpoint every N iterations, every\n"
                 "so much run time (30s, 10m, 2h) or never (off);\n"
                 "see CHECKPOINTS")
      ->type_name("WHEN")->default_str("10m")->group("Output");
}

// `velmora resume PATH`.
CLI::App* addResumeCommand(CLI::App& app, ResumeOptions& resume) {
  // Takes a path and no option of the fit: the command line comes from the checkpoint, and a
  // changed option would lead to other results than the run that was stopped. The app owns the
  // returned subcommand; the pointer serves to ask whether it was the one parsed.
  CLI::App* command = app.add_subcommand(
      "resume", "Continue an interrupted fit from its checkpoint (DIR.checkpoint)");
  command->add_option("DIR", resume.path,
                      "The output directory of the interrupted fit, or its\n"
                      "checkpoint file")
      ->required()->check(nonEmptyOption("DIR"))->type_name("DIR");
  command->footer(
      "The fit goes on in the directory it was started in, with the command line\n"
      "it was given, and writes DIR as the uninterrupted run would have.\n"
      "A checkpoint of another corpus or configuration, a truncated or\n"
      "corrupted one, or one of a later version is refused, saying why.");
  return command;
}

// The arguments after the subcommand's name.
std::vector<std::string> argumentsAfter(const char* name, int argc, char** argv) {
  // Starts at 1 to pass over the program's name. For "velmora fit c.txt -o out" and the name "fit"
  // the loop stops at 1, and the result is c.txt, -o, out.
  int first = 1;
  while (first < argc && std::string(argv[first]) != name) ++first;
  // Without the name in argv, first equals argc and first + 1 would lie beyond the end; the
  // minimum brings it back, and the result is an empty list.
  return std::vector<std::string>(argv + std::min(first + 1, argc), argv + argc);
}

// A pattern of --token-regex that compiles.
CLI::Validator tokenPatternOption() {
  // A CLI11 validator returns the error text, and an empty string means that the value is
  // accepted. The empty description at the end adds nothing to the option's type name in the help.
  return CLI::Validator(
      [](const std::string& pattern) {
        try {
          // Built only to see whether the constructor throws, and dropped at once; the option
          // keeps the pattern's text. A pattern that does not compile thus fails as a usage error,
          // before the corpus is read.
          TokenPattern compiled(pattern);
        } catch (const TokenPatternError& error) {
          return std::string(error.what());
        }
        return std::string();
      },
      "");
}

// The shapes of the outputs that topic-model users know from MALLET, and
// the text format's word rule.
void addOutputShapeOptions(CLI::App& fit, FitOptions& options) {
  const std::string group = "Output";
  fit.add_option("--top-words", options.topWords, "Words of each topic in topics.txt")
      ->transform(positiveCount("--top-words"))->type_name("N")->group(group);
  // Giving this option or the threshold below is what selects the sparse file; parseCommandLine
  // goes by their presence, not their values. The help shows "none" as the default, since without
  // the option no limit is asked for.
  fit.add_option("--doc-topics-max", options.docTopicsMax,
                 "Write doc-topics-sparse.csv in place of\n"
                 "doc-topics.csv, with at most K topics a\n"
                 "document, the largest first")
      ->transform(positiveCount("--doc-topics-max"))->type_name("K")->default_str("none")
      ->group(group);
  fit.add_option("--doc-topics-threshold", options.docTopicsThreshold,
                 "Write doc-topics-sparse.csv in place of\n"
                 "doc-topics.csv, without the topics whose\n"
                 "proportion is below T (0 to 1)")
      ->transform(fractionOption("--doc-topics-threshold"))->type_name("T")->default_str("none")
      ->group(group);
  // Contradicts the two options above, but each is accepted on its own here; the clash is found
  // after the parse, when it no longer matters which came first.
  fit.add_flag("--dense-doc-topics", options.denseDocTopics,
               "Write doc-topics.csv however many proportions\n"
               "it holds (above 10,000,000, ND*NT, the default\n"
               "is doc-topics-sparse.csv)")
      ->group(group);
  fit.add_flag("--save-state", options.saveState,
               "Also write topic-state.gz: every token's final\n"
               "topic, as MALLET's --output-state")->group(group);
  fit.add_flag("--topic-word-weights", options.topicWordWeights,
               "Also write topic-word-weights.txt: beta plus\n"
               "each word's final tokens in each topic, as\n"
               "MALLET's --topic-word-weights-file")->group(group);
  fit.add_flag("--word-topic-counts", options.wordTopicCounts,
               "Also write word-topic-counts.txt: each word's\n"
               "final tokens by topic, as MALLET's\n"
               "--word-topic-counts-file")->group(group);
  // This flag and --token-regex are listed under "Corpus" in the help, since they change how the
  // text is split, not what is written.
  fit.add_flag("--keep-digits", options.keepDigits,
               "Words are runs of letters and digits that hold\n"
               "a letter (\"utf8\", \"x86\"), not of letters alone\n"
               "(text)")->group("Corpus");
  // Two checks, because an empty pattern needs its own refusal: checkFormatOptions reads an empty
  // tokenRegex as an option that was not given.
  fit.add_option("--token-regex", options.tokenRegex,
                 "Words are the matches of this regular\n"
                 "expression (PCRE2, Unicode: \\p{L} a letter),\n"
                 "ASCII letters lowercased (text)")
      ->check(nonEmptyOption("--token-regex"))->check(tokenPatternOption())
      ->type_name("REGEX")->group("Corpus");
}

// What the report on standard output looks like.
void addProgressReportOptions(CLI::App& fit, FitOptions& options, RunOptionSlots& slots) {
  const std::string group = "Output";
  fit.add_option("--report", options.report,
                 "human: the progress for people (iteration of\n"
                 "the phase, loglik per token, alpha by block,\n"
                 "time left); exact: the MEX function's text,\n"
                 "byte for byte")
      ->transform(choiceOption("--report", {"human", "exact"}))
      ->type_name("STYLE")->default_str("human")->group(group);
  addRunOption(fit, RunOption::kReportInterval, slots, group, "S");
}

// These values have to be in place before the options are declared, because the help captures its
// defaults from the bound variables at that moment. Fields not named here keep what FitOptions
// gives them; the class topics' default is set apart, as text, in parseCommandLine.
FitOptions defaultOptions() {
  FitOptions options;
  options.model.sharedTopics = 5;
  options.burnin = 200;
  options.samples = 10;
  options.lag = 10;
  return options;
}

// The options that only some formats read.
void checkFormatOptions(const FitOptions& options) {
  // Divides the formats in two. The first group, which the messages below name as text, mallet and
  // dir, holds running text that is split into words here; the others, uci and tokens, bring their
  // words as numbers.
  if (isTextFormat(options.format)) {
    // Each of the two is a full rule for what a word is, so both at once would leave it open which
    // one holds.
    if (options.keepDigits && !options.tokenRegex.empty())
      throw CLI::ValidationError("--keep-digits", "and --token-regex: give one of the two");
    if (!options.vocabPath.empty())
      throw CLI::ValidationError("--vocab", "applies to --format uci and tokens only");
    // A directory is a text format too, but its files may take their labels from a list instead of
    // their subfolders. So --labels passes with dir and is refused with text and mallet, whose
    // lines carry the label themselves.
    if (!options.labelsPath.empty() && options.format != CorpusFormat::kDirectory)
      throw CLI::ValidationError("--labels", "applies to --format uci, tokens and dir only");
    return;
  }
  // Only uci and tokens get this far, because the branch above returns. Their words are already
  // split and numbered, so the options that drop or split words would have nothing to act on, and
  // are refused rather than ignored.
  if (!options.stopwordFiles.empty() || options.keepStopwords)
    throw CLI::ValidationError("--stopwords/--keep-stopwords",
                               "apply to --format text, mallet and dir only");
  if (options.keepDigits)
    throw CLI::ValidationError("--keep-digits", "applies to --format text, mallet and dir only");
  if (!options.tokenRegex.empty())
    throw CLI::ValidationError("--token-regex", "applies to --format text, mallet and dir only");
}

// The arguments for CLI11, last first, with "--name=" split into "--name"
// and an empty value: CLI11 takes "--name=" for "--name" and swallows the
// next argument as its value ("--class-topics= -o DIR" then complains
// that --output is missing). An empty value goes to the option's own
// check, which names the option.
std::vector<std::string> argumentsForParsing(int argc, char** argv) {
  std::vector<std::string> arguments;
  // Runs down to 1, which leaves out the program's name. For "velmora fit --vocab= x" the list
  // becomes x, an empty string, --vocab, fit.
  for (int k = argc - 1; k >= 1; --k) {
    const std::string argument = argv[k];
    // The "=" has to be the first one and also the last character: "--vocab=" is split, while
    // "--token-regex=a=" is not, since its value is "a=". The length test leaves a bare "--=" as
    // it is.
    const bool emptyValue = argument.size() > 3 && argument.compare(0, 2, "--") == 0 &&
                            argument.find('=') == argument.size() - 1;
    if (!emptyValue) {
      arguments.push_back(argument);
      continue;
    }
    // The empty value goes in before its option because the list is read from the back: CLI11 then
    // meets the option first and the empty string as its value.
    arguments.emplace_back();
    arguments.push_back(argument.substr(0, argument.size() - 1));
  }
  return arguments;
}

}  // namespace

// Returns with one of use, resume, report or fit filled in, or with exitStatus set after the help,
// the version or a usage error. It prints those itself but does not end the process; that is left
// to the caller.
CommandLine parseCommandLine(int argc, char** argv) {
  CLI::App app(kDescription, "velmora");
  // VELMORA_VERSION has to be defined as a string literal, since it is joined to the text before
  // it at compile time.
  app.set_version_flag("--version", "velmora " VELMORA_VERSION);
  // Exactly one subcommand: a bare "velmora" is a usage error, and the code after the parse can
  // count on one of them having been parsed.
  app.require_subcommand(1);
  // Set before the subcommands are added; they take over the app's formatter, so their help gets
  // the same column.
  app.get_formatter()->column_width(32);
  CLI::App* fit = app.add_subcommand(
      "fit", "Fit a model to a corpus and write the results to a directory");
  // Applies to the options added to fit from here on: each shows its variable's current value as
  // the default in the help. That is why the defaults are set before the add functions run, and
  // why some options replace the captured value by a default_str.
  fit->option_defaults()->always_capture_default();
  fit->footer(kFitFooter);

  // CLI11 keeps references to this object and to the other locals handed to the add functions, and
  // writes to them during the parse. They must therefore stay alive and in place until app.parse
  // has returned.
  FitOptions options = defaultOptions();
  // The text that parseClassTopics gets when no option changes it: 5 topics for every class.
  std::string classTopics = "5";
  std::string sharedLabel;
  addCorpusOptions(*fit, options);
  RunOptionSlots runOptions{};
  addModelOptions(*fit, options, runOptions, classTopics, sharedLabel);
  addRunOptions(*fit, options, runOptions);
  FamiliarOptions familiar;
  addFamiliarOptions(*fit, familiar);
  addSamplerOptions(*fit, options, runOptions);
  addReestimationScheduleOptions(*fit, runOptions);
  addOutputOptions(*fit, options);
  addProgressReportOptions(*fit, options, runOptions);
  addOutputShapeOptions(*fit, options);
  addFitEvaluationOptions(*fit, options);
  // One set for each command, because both are declared before it is known which of them was asked
  // for.
  UseOptions inferOptions, evaluateOptions;
  const UseCommands useCommands = addUseCommands(app, inferOptions, evaluateOptions);
  addNoReportOption(*fit, options);
  ReportOptions reportOptions;
  CLI::App* report = addReportCommand(app, reportOptions);
  std::string checkpointEvery = "10m";
  addCheckpointOptions(*fit, checkpointEvery);
  ResumeOptions resume;
  CLI::App* resumeCommand = addResumeCommand(app, resume);

  CommandLine commandLine;
  try {
    // CLI11's parse of a vector takes its arguments from the back and expects no program name,
    // which is the form argumentsForParsing gives.
    std::vector<std::string> arguments = argumentsForParsing(argc, argv);
    app.parse(arguments);
    const bool infer = useCommands.infer->parsed();
    if (infer || useCommands.evaluate->parsed()) {
      // The check has to come before the move below, which empties the options it reads. Returning
      // from here skips the fit's checks, since the fit's options hold nothing but defaults in
      // this case.
      checkUseFormatOptions(infer ? inferOptions : evaluateOptions);
      commandLine.use = std::move(infer ? inferOptions : evaluateOptions);
      return commandLine;
    }
    if (resumeCommand->parsed()) {
      // Only the path is handed on; the options of the fit that goes on are in its checkpoint.
      commandLine.resume = resume;
      return commandLine;
    }
    // From here on the command is fit or report. A report passes through the same steps with the
    // fit's defaults, so those defaults have to satisfy each check below, or velmora report would
    // fail with an error about an option nobody gave.
    try {
      options.checkpointEvery = parseCheckpointInterval(checkpointEvery);
      // Keeps a typed interval apart from the default, which the value alone cannot do:
      // --checkpoint-every 10m gives the same interval as no option.
      options.checkpointEveryGiven = fit->count("--checkpoint-every") > 0;
    } catch (const std::invalid_argument& error) {
      // The handlers below catch CLI11's errors only, and std::invalid_argument is none of them;
      // without this step it would leave the function, and the message would lack the option's
      // name.
      throw CLI::ValidationError("--checkpoint-every", error.what());
    }
    // Comes before the checks and before parseClassTopics, as it is handed both the options and
    // the topics text that they go by.
    applyFamiliarOptions(*fit, familiar, options, classTopics);
    checkFormatOptions(options);
    checkChainOptions(options);
    applyRunOptions(*fit, runOptions, options);
    applyChainDefaults(*fit, options);
    options.model.classTopics = parseClassTopics(classTopics);
    // An empty string is a label in its own right, so the count decides and not the text; without
    // the option the model's own setting stays as it is.
    if (fit->count("--shared-label") > 0) options.model.sharedLabel = sharedLabel;
    // Goes by presence, so that --doc-topics-threshold 0 asks for the sparse file as well, though
    // it sets no real limit.
    options.sparseDocTopics =
        fit->count("--doc-topics-max") > 0 || fit->count("--doc-topics-threshold") > 0;
    if (options.sparseDocTopics && options.denseDocTopics)
      throw CLI::ValidationError("--dense-doc-topics",
                                 "cannot go with --doc-topics-max or --doc-topics-threshold, "
                                 "which write doc-topics-sparse.csv");
  } catch (const CLI::CallForHelp& help) {
    // CLI11 reports a request for help by throwing; app.exit prints the text and returns the
    // status, 0. This handler and the two after it must stand before the one for ParseError, their
    // base class, which would otherwise catch them and turn --help into a usage error.
    commandLine.exitStatus = app.exit(help);
    return commandLine;
  } catch (const CLI::CallForAllHelp& help) {
    commandLine.exitStatus = app.exit(help);
    return commandLine;
  } catch (const CLI::CallForVersion& version) {
    commandLine.exitStatus = app.exit(version);
    return commandLine;
  } catch (const CLI::ParseError& error) {
    // Finds the subcommand whose options and help the message should speak of. When none was
    // parsed, as after a mistyped subcommand or a bare "velmora", the hint points to fit.
    const CLI::App* parsed = useCommands.infer->parsed()      ? useCommands.infer
                             : useCommands.evaluate->parsed() ? useCommands.evaluate
                             : report->parsed()               ? report
                             : resumeCommand->parsed()        ? resumeCommand
                                                              : fit;
    // The suggestion is followed directly by "Run", so its text has to be empty or end with a line
    // break of its own.
    std::fprintf(stderr, "velmora: %s\n%sRun \"velmora %s --help\" for the options.\n",
                 error.what(), suggestOptions(*parsed).c_str(), parsed->get_name().c_str());
    // Set by hand instead of through app.exit, which would print CLI11's own message and return
    // one of its own error codes.
    commandLine.exitStatus = kUsageError;
    return commandLine;
  }
  // Only report and fit reach this point: infer, evaluate and resume have returned above, and so
  // has each error.
  if (report->parsed()) {
    commandLine.report = std::move(reportOptions);
  } else {
    commandLine.fit = std::move(options);
    // Taken from argv as it was typed, not from the reversed and split list, so that the same
    // words can be parsed again when a resume runs the command anew.
    commandLine.fitArguments = argumentsAfter("fit", argc, argv);
  }
  return commandLine;
}

}  // namespace velmora::cli
