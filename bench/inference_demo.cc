// The inference on the demo corpus, once, for the figures of the report:
// a tenth of each kind of book's chapters held out (seed 1), the demo's fit
// on the rest (the minka alpha step), then the held-out chapters' kind of
// book predicted against the majority class, their perplexity, the
// estimator's spread by the number of rejuvenated tokens, and the topics'
// coherence on the training chapters, written with their top words for
// tools/compare_coherence_gensim.py.
//
//   build/bench/inference_demo examples/kjv OUTDIR
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "demo_corpus.h"
#include "standalone_host/standalone_host.h"
#include "inference/inference.h"
#include "inference/model_from_fit.h"

namespace velmora {
namespace {

using namespace inference;

// The step runs exactly once and its return value is dropped, so callers pass lambdas that assign
// to variables captured by reference. The steady clock cannot jump back when the system time is
// adjusted.
template <typename Step>
double secondsOf(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The defaults, on one thread.
template <typename Options>
Options oneThread() {
  Options options;
  options.threads = 1;
  return options;
}

// Line k of the file becomes element k, which is what lets a word id index the vocabulary
// directly. A file that cannot be opened gives an empty vector, not an error.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Copies the documents listed in which and renumbers them by their position there: with which =
// {4, 7}, document 4 becomes 0 and 7 becomes 1. NW stays that of the whole corpus, so word ids
// mean the same in every subset and a model fitted on one can be applied to another. The entries
// must be distinct and below corpus.ND; a repeated one would leave its first copy without tokens.
Corpus subsetCorpus(const Corpus& corpus, const std::vector<int>& which) {
  // -1 marks a document that was not chosen; the token loop below drops its tokens.
  std::vector<int> newIndex(corpus.ND, -1);
  Corpus part;
  part.NW = corpus.NW;
  part.ND = static_cast<int>(which.size());
  for (std::size_t k = 0; k < which.size(); ++k) {
    newIndex[which[k]] = static_cast<int>(k);
    part.docClass.push_back(corpus.docClass[which[k]]);
  }
  for (std::size_t j = 0; j < corpus.tokenWord.size(); ++j)
    if (newIndex[corpus.tokenDoc[j]] >= 0) {
      part.tokenWord.push_back(corpus.tokenWord[j]);
      part.tokenDoc.push_back(newIndex[corpus.tokenDoc[j]]);
    }
  return part;
}

// Tries both predictors under both priors, then scores the baseline of always guessing one class
// on the same held-out documents, so the accuracies compare directly.
void reportPrediction(const FittedModel& model, const std::vector<NewDocument>& heldOut,
                      const std::vector<std::string>& classNames) {
  for (ClassPredictor predictor : {ClassPredictor::kLeftToRight, ClassPredictor::kFoldIn})
  for (ClassPrior prior : {ClassPrior::kTrainingFrequencies, ClassPrior::kUniform}) {
    ClassPredictionOptions options;
    options.prior = prior;
    options.predictor = predictor;
    // The printed text says "4 threads" literally, so the two must change together.
    options.estimator.threads = 4;
    ClassPrediction prediction;
    const double seconds = secondsOf([&] { prediction = predictClass(model, heldOut, options); });
    std::printf("class prediction (%s), %s prior: accuracy %.4f (%lld of %lld), %.2f s on 4 "
                "threads\n",
                predictor == ClassPredictor::kFoldIn ? "fast fold-in" : "left-to-right",
                prior == ClassPrior::kUniform ? "uniform" : "training", prediction.accuracy,
                prediction.correct, prediction.labelled, seconds);
    // The confusion table is printed once per predictor, under the training prior only.
    if (prior != ClassPrior::kTrainingFrequencies) continue;
    std::printf("confusion (rows: true class; columns: predicted)\n%-10s", "");
    // Rows and columns start at 1 because class 0 is the shared class "-". The matrix is flat, NC
    // entries to a row: with NC = 7, true class 2 predicted as 3 is entry 2 * 7 + 3 = 17.
    for (int c = 1; c < model.NC(); ++c) std::printf("%9s", classNames[c].c_str());
    std::printf("\n");
    for (int i = 1; i < model.NC(); ++i) {
      std::printf("%-10s", classNames[i].c_str());
      for (int j = 1; j < model.NC(); ++j)
        std::printf("%9lld", prediction.confusion[i * model.NC() + j]);
      std::printf("\n");
    }
  }
  long long largest = 0, biggestHeldOut = 0;
  int majority = 0;
  // The majority class is chosen from the model's own document counts, not from the held-out
  // labels. The strict comparison gives a tie to the lower class number.
  for (int c = 0; c < model.NC(); ++c)
    if (model.classDocuments[c] > largest) {
      largest = model.classDocuments[c];
      majority = c;
    }
  for (const NewDocument& document : heldOut) biggestHeldOut += document.label == majority;
  std::printf("majority class (%s): accuracy %.4f\n", classNames[majority].c_str(),
              static_cast<double>(biggestHeldOut) / heldOut.size());
}

// The spread of each document's estimate over seeds, by W.
void reportSpread(const FittedModel& model, const std::vector<NewDocument>& heldOut) {
  std::vector<NewDocument> documents;
  // Takes every fourth chapter, so that the sample spreads over the held-out list, and stops at
  // 24: 40 chapters give 10, and from 93 on the full 24 are used.
  for (std::size_t d = 0; d < heldOut.size() && documents.size() < 24; d += 4)
    documents.push_back(heldOut[d]);
  long long tokens = 0;
  for (const NewDocument& document : documents) tokens += document.words.size();
  std::printf("estimator spread over 16 seeds, %zu held-out chapters (%lld tokens)\n",
              documents.size(), tokens);
  struct Setting {
    int R, W;
  };
  // Six settings keep R at 20 and vary W; {10, 20} and {160, 0} change R as well.
  for (const Setting setting : {Setting{20, 0}, Setting{20, 5}, Setting{20, 10}, Setting{10, 20},
                                Setting{20, 20}, Setting{20, 50}, Setting{160, 0},
                                Setting{20, kEveryEarlierPosition}}) {
    const int R = setting.R, W = setting.W;
    constexpr int kSeeds = 16;
    std::vector<std::vector<double>> estimates;
    const double seconds = secondsOf([&] {
      // Only the seed differs between the 16 rounds, so estimates[seed - 1][d] varies for a given
      // d through the estimator's random draws alone. The options are filled by position and
      // depend on the order of their fields.
      for (int seed = 1; seed <= kSeeds; ++seed)
        estimates.push_back(heldOutLoglik(model, documents, {R, W, static_cast<std::uint64_t>(seed), 4}).docLoglik);
    });
    double spread = 0.0, mean = 0.0;
    for (std::size_t d = 0; d < documents.size(); ++d) {
      double sum = 0.0, squares = 0.0;
      for (const auto& e : estimates) {
        sum += e[d];
        squares += e[d] * e[d];
      }
      const double m = sum / kSeeds;
      // The factor 16/15 turns the mean squared deviation into the sample variance. Eight
      // estimates of -101 and eight of -99 give m = -100, a mean square of 10001, hence 1 * 16/15
      // and a deviation of about 1.033.
      spread += std::sqrt((squares / kSeeds - m * m) * kSeeds / (kSeeds - 1));
      mean += m;
    }
    // The deviation is averaged per chapter, while the mean is divided by the total tokens, so
    // long chapters weigh more in the latter. The temporary string behind c_str() lives until
    // printf returns.
    std::printf("  R = %3d, W = %-6s sd of log p per chapter %.3f, mean log p per token %.5f, %.2f s\n",
                R, W == kEveryEarlierPosition ? "every" : std::to_string(W).c_str(),
                spread / documents.size(), mean / tokens, seconds);
  }
}

void writeCoherence(const FittedModel& model, const std::vector<NewDocument>& training,
                    const std::vector<std::string>& vocabulary,
                    const std::vector<std::string>& classNames, const std::string& outDir) {
  TopicCoherence result;
  const double seconds =
      secondsOf([&] { result = coherence(model, training, CoherenceOptions{10}); });
  std::printf("coherence of %d topics on %zu training chapters: %.3f s\n", model.NT,
              training.size(), seconds);
  std::ofstream topics(outDir + "/topics.tsv");
  // 17 significant digits let a reader of the file recover each double exactly.
  topics.precision(17);
  int block = 0, end = model.classTopics[0];
  // Topics are numbered block by block, and end is the first topic past the current block. With
  // classTopics starting 8, 4, topic 8 moves to block 1 and end becomes 12. The inner while also
  // steps over blocks without topics.
  for (int t = 0; t < model.NT; ++t) {
    while (t >= end) end += model.classTopics[++block];
    topics << t << '\t' << classNames[block] << '\t' << result.umass[t] << '\t' << result.npmi[t];
    for (int w : result.topWords[t]) topics << '\t' << vocabulary[w];
    topics << '\n';
  }
  for (int c = 0; c < model.NC(); ++c)
    std::printf("  block %-9s UMass %8.4f  NPMI %7.4f\n", classNames[c].c_str(),
                result.blockUmass[c], result.blockNpmi[c]);
  std::ofstream texts(outDir + "/training.txt");
  // One line per chapter, words separated by single spaces; a chapter without words still gets its
  // blank line.
  for (const NewDocument& document : training) {
    for (std::size_t i = 0; i < document.words.size(); ++i)
      texts << (i ? " " : "") << vocabulary[document.words[i]];
    texts << '\n';
  }
}

int run(const std::string& corpusDir, const std::string& outDir) {
  Corpus corpus;
  FitConfig config;
  if (!readDemoCorpus(corpusDir, 8, 4, corpus, config)) {
    std::fprintf(stderr, "cannot read %s\n", corpusDir.c_str());
    return 1;
  }
  const std::vector<std::string> vocabulary = readLines(corpusDir + "/vocab.txt");
  // The position is the class number, so this order must match the numbering readDemoCorpus gives
  // by first appearance.
  const std::vector<std::string> classNames = {"-", "law", "history", "wisdom", "prophets",
                                               "gospels", "epistles"};
  config.N = 400;
  config.NS = 10;
  config.LAG = 10;
  config.options.alphaStep = AlphaStep::kMinka;
  // The split is made before the fit, so held-out chapters add nothing to the model's counts. The
  // fixed seed repeats the same split on every run.
  const HeldOutSplit split = splitHeldOut(corpus.docClass, 0.1, 1);
  const Corpus training = subsetCorpus(corpus, split.training);
  const Corpus heldOutCorpus = subsetCorpus(corpus, split.heldOut);
  StandaloneHost host(nullptr);
  FitResults results;
  const double fitSeconds = secondsOf([&] { results = fit(training, config, host.host()); });
  const FittedModel model = modelFromFit(training, config, results);
  std::printf("fit on %d chapters (%zu tokens): %.1f s; %d held out (%zu tokens)\n", training.ND,
              training.tokenWord.size(), fitSeconds, heldOutCorpus.ND,
              heldOutCorpus.tokenWord.size());
  const std::vector<NewDocument> heldOut = documentsFromTokens(
      heldOutCorpus.tokenWord, heldOutCorpus.tokenDoc, heldOutCorpus.docClass);

  HeldOutResult likelihood;
  const double heldOutSeconds =
      secondsOf([&] { likelihood = heldOutLoglik(model, heldOut, oneThread<HeldOutOptions>()); });
  std::printf("held-out: log-likelihood per token %.5f, perplexity %.2f, %.2f s on 1 thread\n",
              likelihood.perTokenLoglik(), likelihood.perplexity(), heldOutSeconds);
  InferResult topics;
  const double inferSeconds =
      secondsOf([&] { topics = infer(model, heldOut, oneThread<InferOptions>()); });
  std::printf("fold-in of the held-out chapters: %.2f s on 1 thread\n", inferSeconds);
  reportPrediction(model, heldOut, classNames);
  reportSpread(model, heldOut);
  writeCoherence(model,
                 documentsFromTokens(training.tokenWord, training.tokenDoc, training.docClass),
                 vocabulary, classNames, outDir);
  return 0;
}

}  // namespace
}  // namespace velmora

// Exits with 2 on a wrong argument count and 1 when the corpus cannot be read. The output
// directory must already exist, since ofstream creates files but not directories.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: inference_demo CORPUS_DIR OUT_DIR\n");
    return 2;
  }
  return velmora::run(argv[1], argv[2]);
}
