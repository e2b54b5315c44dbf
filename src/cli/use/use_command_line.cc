#include "cli/use/use_command_line.h"

#include <climits>

#include "cli/option_values.h"
#include "cli/use/model_format.h"

namespace velmora::cli {
namespace {

const char* const kInferFooter = R"(DESCRIPTION
  velmora infer reads the model directory that velmora fit wrote (its
  model.mat) and new documents in any corpus format of velmora fit. Text is
  split into words as the fit split its corpus (the pattern or the
  built-in rule, digits, case and stopwords that model.mat records);
  --token-regex, --keep-digits, --stopwords and --keep-stopwords must give
  that same tokenizer, unless --override-tokenizer takes them in its
  place. Words are matched to the model's vocabulary by their text; words
  it does not know are dropped and counted. A document's label names one of the
  model's classes; a document whose label the model does not know (for
  example "?"), and every document of a uci or tokens corpus without
  --labels, has its class predicted. The same model, documents and seed
  give the same bits, on any number of --threads (by default one a
  processor). On a terminal a line on standard error follows the
  documents done; SIGINT (Ctrl-C) or SIGTERM stops the inference before
  its next document, and the command ends with status 130 having written
  nothing.

  Topics: each document's topic assignments are sampled with the word
  distributions held fixed at each sample of PHI, over the open topics of
  its class (given or predicted), --burnin sweeps and then --samples kept;
  the proportions are averaged over the model's samples and the kept
  sweeps.
  Log-likelihood: the left-to-right estimator with --particles particles,
  resampled by their weights at each token, each of which redraws the
  topics of at most --resample-window W earlier tokens at each position
  (every earlier one while there are at most W, then W chosen at random;
  0: none), so the cost is linear in the document's length; a W at least
  the document's length redraws every earlier token, at a cost quadratic
  in it. Averaged over the model's samples in probability space. A
  document of a predicted class gets log sum_c p(c) p(d | c).
  Classes: log p(d | c) for every class by the same estimator, and the
  posterior with the training documents' class frequencies as the prior
  (--uniform-prior: equal).

OUTPUT (DIR)
  doc-topics.csv         document, class, topic1..topicNT
  doc-loglik.csv         document, class, tokens, unknown_tokens, loglik,
                         loglik_per_token
  predicted-classes.csv  document, label (as given), predicted, p(CLASS) per class
  summary.json           the model, the corpus (and how its text was split),
                         the options, the held-out log-likelihood, per token
                         and the perplexity, and with labels the accuracy,
                         the majority class's accuracy and the confusion
                         table (rows: given, columns: predicted)
  DIR is written as velmora fit writes its directory: whole or not at all,
  replaced only with --force and only when velmora wrote it.

EXAMPLE
  After velmora fit --help's example, which writes kjv-model: two new
  documents of unknown class ("?") in the text format, and their topics
  and classes.
  printf 'psalm\t?\tpraise the lord o my soul sing a new song\n' > new.txt
  printf 'letter\t?\tgrace and peace from god our father brethren\n' >> new.txt
  velmora infer kjv-model new.txt -o kjv-infer)";

const char* const kEvaluateFooter = R"(DESCRIPTION
  velmora evaluate prints the held-out log-likelihood of the documents, per
  token, and the perplexity exp(-loglik / tokens), by the estimator of
  velmora infer (see velmora infer --help); with labels, also the accuracy
  of the predicted classes and that of always guessing the most frequent
  given class. Nothing is written.

  --completion scores document completion instead, the same for any
  model: each document's known words are split by position, the even
  positions (0, 2, 4, ...) folded in as velmora infer folds in a document
  (--burnin sweeps, then --samples kept and averaged), and the odd positions
  scored under the topic proportions so found, log sum_t theta(d,t)
  phi(w,t) with phi the mean of the model's samples. It prints their
  log-likelihood per token and the perplexity exp(-loglik / tokens).
  Every document needs a class the model knows (a model of one class
  takes any label).

  --model-format reads another tool's exported model as MODEL_DIR:
  MALLET's --output-state (mallet-state), --topic-word-weights-file
  (mallet-weights, with --alpha) or --word-topic-counts-file
  (mallet-counts, with --alpha and --beta), or the plain export of a
  tomotopy model that docs/fit_quality.md writes (tomotopy). It is taken as
  plain LDA, one class, and scored as a model of velmora fit is, so that
  --completion scores every tool's model on the same held-out documents.
  The export records no tokenizer: text is split by the options given.

EXAMPLE
  velmora evaluate kjv-model examples/kjv/docword.txt --format uci \
      --vocab examples/kjv/vocab.txt --labels examples/kjv/labels.txt --completion)";

CLI::Validator count(const std::string& option) { return integerOption(option, 0, INT_MAX); }
CLI::Validator positiveCount(const std::string& option) {
  return integerOption(option, 1, INT_MAX);
}

void addInputs(CLI::App& command, UseOptions& options) {
  command.add_option("MODEL_DIR", options.modelDir,
                     "The output directory of velmora fit")
      ->required()->check(nonEmptyOption("MODEL_DIR"))->type_name("DIR");
  command.add_option("CORPUS", options.corpusPath,
                     "The new documents (for --format uci, the docword file;\n"
                     "for --format dir, the directory)")
      ->required()->check(nonEmptyOption("CORPUS"))->type_name("FILE");
  command.add_option("--format", options.format,
                     "The corpus format: text, uci, tokens, mallet or dir")
      ->transform(choiceOption("--format", {"text", "uci", "tokens", "mallet", "dir"}))
      ->type_name("FORMAT")->default_str("text");
  command.add_option("--vocab", options.vocabPath, "The vocabulary, one word a line (uci, tokens)")
      ->check(nonEmptyOption("--vocab"))->type_name("FILE");
  command.add_option("--labels", options.labelsPath,
                     "The documents, one a line: LABEL or NAME<TAB>LABEL\n"
                     "(uci, tokens; dir: NAME<TAB>LABEL, in place of\n"
                     "the subfolders)")
      ->check(nonEmptyOption("--labels"))->type_name("FILE");
  command.add_option("--stopwords", options.stopwordFiles, "More stopwords (text)")
      ->check(nonEmptyOption("--stopwords"))->type_name("FILE");
  command.add_flag("--keep-stopwords", options.keepStopwords,
                   "Do not drop the built-in English stopwords (text)");
  command.add_option("--token-regex", options.tokenRegex,
                     "Words are the matches of this pattern (text)")
      ->type_name("REGEX");
  command.add_flag("--keep-digits", options.keepDigits,
                   "Keep digits inside words (text)");
  command.add_flag("--override-tokenizer", options.overrideTokenizer,
                   "Split the text by --token-regex, --keep-digits,\n"
                   "--stopwords and --keep-stopwords (their defaults\n"
                   "where not given), not as the model's fit did (text)");
}

void addEstimatorOptions(CLI::App& command, UseOptions& options) {
  command.add_option("--particles", options.particles,
                     "Particles of the log-likelihood estimator")
      ->transform(positiveCount("--particles"))->type_name("R");
  command.add_option("--resample-window", options.resampleWindow,
                     "Earlier tokens whose topics each particle\nredraws at each position, at most; 0: none")
      ->transform(count("--resample-window"))->type_name("W");
  command.add_flag("--uniform-prior", options.uniformPrior,
                   "Equal prior over the classes (default: the\ntraining documents' frequencies)");
  command.add_option("--seed", options.seed, "The seed of the inference")
      ->transform(integerOption("--seed", 0, LLONG_MAX))->type_name("SEED");
  command.add_option("--threads", options.threads,
                     "Threads, 1 to 64, or 0 for one a processor\n(the results are the same for any number)")
      ->transform(integerOption("--threads", 0, 64))->type_name("T");
  command.add_flag("-q,--quiet", options.quiet, "No notes on standard error");
}

// evaluate's MODEL_DIR may be another tool's exported model.
void addPeerModelOptions(CLI::App& command, UseOptions& options) {
  const std::string group = "Other tools' models";
  command.get_option("MODEL_DIR")
      ->description("The output directory of velmora fit, or with\n"
                    "--model-format another tool's exported model");
  command.add_option("--model-format", options.modelFormat,
                     "What MODEL_DIR is: velmora (a directory of velmora\n"
                     "fit), or a file another tool exported:\n"
                     "mallet-state (--output-state), mallet-weights\n"
                     "(--topic-word-weights-file), mallet-counts\n"
                     "(--word-topic-counts-file) or tomotopy (the\n"
                     "plain export of docs/fit_quality.md)")
      ->transform(choiceOption("--model-format", modelFormatNames()))
      ->type_name("FORMAT")->default_str("velmora")->group(group);
  command.add_option("--alpha", options.peerAlpha,
                     "mallet-weights, mallet-counts: each topic's alpha")
      ->transform(priorOption("--alpha"))->type_name("A")->group(group);
  command.add_option("--beta", options.peerBeta, "mallet-counts: the beta added to the counts")
      ->transform(priorOption("--beta"))->type_name("B")->group(group);
}

}  // namespace

UseCommands addUseCommands(CLI::App& app, UseOptions& infer, UseOptions& evaluate) {
  UseCommands commands;
  commands.infer = app.add_subcommand(
      "infer", "Topics, log-likelihood and classes of new documents under a fitted model");
  commands.infer->option_defaults()->always_capture_default();
  commands.infer->footer(kInferFooter);
  infer.command = UseCommand::kInfer;
  addInputs(*commands.infer, infer);
  commands.infer->add_option("--burnin", infer.burnin, "Sweeps of each chain before the kept ones")
      ->transform(count("--burnin"))->type_name("N");
  commands.infer->add_option("--samples", infer.samples, "Sweeps kept, at least 1")
      ->transform(positiveCount("--samples"))->type_name("NS");
  addEstimatorOptions(*commands.infer, infer);
  commands.infer->add_option("-o,--output", infer.outputDir, "The output directory")
      ->required()->check(nonEmptyOption("--output"))->type_name("DIR");
  commands.infer->add_flag("--force", infer.force,
                           "Replace an earlier output of velmora in DIR");

  commands.evaluate = app.add_subcommand(
      "evaluate", "Held-out log-likelihood, perplexity and class accuracy of documents");
  commands.evaluate->option_defaults()->always_capture_default();
  commands.evaluate->footer(kEvaluateFooter);
  evaluate.command = UseCommand::kEvaluate;
  addInputs(*commands.evaluate, evaluate);
  addEstimatorOptions(*commands.evaluate, evaluate);
  addPeerModelOptions(*commands.evaluate, evaluate);
  commands.evaluate->add_flag("--completion", evaluate.completion,
                              "Score document completion: fold in the even\n"
                              "positions, score the odd ones");
  commands.evaluate->add_option("--burnin", evaluate.burnin,
                                "--completion: sweeps before the kept ones")
      ->transform(count("--burnin"))->type_name("N");
  commands.evaluate->add_option("--samples", evaluate.samples,
                                "--completion: sweeps kept and averaged, at least 1")
      ->transform(positiveCount("--samples"))->type_name("NS");
  return commands;
}

void checkUseFormatOptions(const UseOptions& options) {
  if (isTextFormat(options.format)) {
    if (options.keepDigits && !options.tokenRegex.empty())
      throw CLI::ValidationError("--keep-digits", "and --token-regex: give one of the two");
    if (!options.vocabPath.empty())
      throw CLI::ValidationError("--vocab", "applies to --format uci and tokens only");
    if (!options.labelsPath.empty() && options.format != CorpusFormat::kDirectory)
      throw CLI::ValidationError("--labels", "applies to --format uci, tokens and dir only");
    return;
  }
  if (!options.stopwordFiles.empty() || options.keepStopwords)
    throw CLI::ValidationError("--stopwords/--keep-stopwords",
                               "apply to --format text, mallet and dir only");
  if (!options.tokenRegex.empty() || options.keepDigits || options.overrideTokenizer)
    throw CLI::ValidationError("--token-regex/--keep-digits/--override-tokenizer",
                               "apply to --format text, mallet and dir only");
}

void addFitEvaluationOptions(CLI::App& fit, FitOptions& options) {
  const std::string group = "Model quality";
  fit.add_option("--held-out", options.heldOutFraction,
                 "Keep this fraction of each class's documents\n"
                 "(chosen by the seed) out of the fit and report\n"
                 "their log-likelihood per token and perplexity")
      ->transform(fractionOption("--held-out"))->type_name("F")->group(group);
  fit.add_option("--coherence-words", options.coherenceWords,
                 "Top words of each topic whose coherence is\n"
                 "reported (UMass, NPMI), at least 2")
      ->transform(integerOption("--coherence-words", 2, INT_MAX))->type_name("M")->group(group);
}

}  // namespace velmora::cli
