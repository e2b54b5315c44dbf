// Everything `velmora fit` is told on its command line.
#pragma once

#include <string>
#include <vector>

#include "cli/checkpoint/checkpoint_interval.h"
#include "cli/setup/model_setup.h"
#include "sampler/api/velmora.h"

namespace velmora::cli {

// The tool's fits keep their samples column-major, as model.mat stores
// them, so they are held once.
inline constexpr SampleLayout kFitSampleLayout = SampleLayout::kColumnMajor;

enum class CorpusFormat { kText, kUci, kTokens, kMallet, kDirectory };

// The formats of text, which the tokenizer splits into words (text,
// mallet, dir), as against the formats of word numbers (uci, tokens).
bool isTextFormat(CorpusFormat format);

// What model.mat keeps of the samples: every one, their mean as one
// sample, or none (topics.txt and doc-topics.csv show the mean in every case).
enum class SampleStorage { kAll, kMean, kNone };
// model.mat's MAT version (--mat-version): 5 where every variable fits in
// one, else 7.3; or either one.
enum class MatVersion { kAuto, k5, k73 };

// The report on standard output: for people (human), or the MEX
// function's text byte for byte (exact).
enum class ReportStyle { kHuman, kExact };

struct FitOptions {
  // The corpus.
  std::string corpusPath;
  CorpusFormat format = CorpusFormat::kText;
  std::string vocabPath;   // uci (default: beside the docword file), tokens
  std::string labelsPath;  // uci, tokens
  std::vector<std::string> stopwordFiles;
  bool keepStopwords = false;
  int minDocFreq = 1;
  double maxDocFraction = 1.0;

  // The model and the run. The options of the table of run options
  // (model.alpha, beta, alphaStep, sampler, threads, partitions,
  // optimizeAfter, optimizeEvery, reportInterval) are set by the command
  // line's applyRunOptions, from the table's tool profile where not given.
  ModelOptions model;
  double beta = 0.0;
  int burnin = 0;
  int samples = 0;
  int lag = 0;
  int seed = 0;
  AlphaRule alphaRule = AlphaRule::kJointBlocks;
  AlphaStep alphaStep = AlphaStep::kMinka;
  bool fixedAlpha = false;
  bool fixedBeta = false;
  // The sampler; the run's threads (the exact sampler's burn-in alpha
  // step, the sparse sampler's sweep; 0: the run chooses) and the sparse
  // sampler's partitions.
  Sampler sampler = Sampler::kSparse;
  int threads = 0;
  int partitions = domain::kDefaultPartitions;
  int chains = 1;   // independent chains; chain c has seed + c - 1
  // The burn-in's re-estimation schedule (SamplerOptions::optimizeAfter,
  // optimizeEvery); 0 and 1 re-estimate before every sweep. Not given, the
  // minka step's default for the burn-in (minka_schedule.h).
  int optimizeAfter = 0;
  int optimizeEvery = 1;

  // The output.
  std::string outputDir;
  bool force = false;
  bool quiet = false;
  ReportStyle report = ReportStyle::kHuman;
  int reportInterval = 5;  // seconds between two lines of the human report
  SampleStorage storeSamples = SampleStorage::kAll;
  MatVersion matVersion = MatVersion::kAuto;
  int printTopics = 0;  // words per topic printed at the end; 0: none
  bool writeReport = true;  // report.html (where the report is built)
  int topWords = 20;    // words per topic in topics.txt
  // The sparse doc-topics-sparse.csv in place of doc-topics.csv where
  // either is given: at most this many topics a document (0: no limit),
  // none below the threshold.
  int docTopicsMax = 0;
  double docTopicsThreshold = 0.0;
  bool sparseDocTopics = false;
  // doc-topics.csv whatever its size (--dense-doc-topics).
  bool denseDocTopics = false;
  bool saveState = false;  // topic-state.gz
  bool topicWordWeights = false;  // topic-word-weights.txt
  bool wordTopicCounts = false;   // word-topic-counts.txt
  bool keepDigits = false;  // text: digits inside words
  std::string tokenRegex;   // text: the words are its matches, if given

  // The model's quality (cli/use/fit_evaluation.h).
  int coherenceWords = 10;     // top words of each topic scored for coherence
  double heldOutFraction = 0;  // of each class's documents kept out of the fit

  // How often the run writes DIR.checkpoint (by default every 10 minutes),
  // and whether the command line chose it.
  CheckpointInterval checkpointEvery;
  bool checkpointEveryGiven = false;
};

// The threads the fit's sweep over ntokens runs on, on this machine
// (sweepThreadsOf).
int sweepThreads(const FitOptions& options, long long ntokens);

const char* formatName(CorpusFormat format);
const char* alphaRuleName(AlphaRule rule);
const char* alphaStepName(AlphaStep step);
const char* samplerName(Sampler sampler);
const char* sampleStorageName(SampleStorage storage);
const char* matVersionName(MatVersion version);

}  // namespace velmora::cli
