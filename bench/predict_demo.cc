// Class prediction of the demo corpus's 1,189 chapters, side by side: the
// demo's fit (make demo's settings), then predictClass over every chapter
// by the left-to-right estimator and by the fast fold-in predictor, each
// on one thread and on the default (one a processor), with the accuracy
// against the chapters' kinds of book, the two predictors' agreement, and
// a hash of each prediction's bits (the same on any number of threads).
//
//   build/bench/predict_demo examples/kjv [CHAPTERS [ROWS]]
//
// CHAPTERS: predict the first CHAPTERS chapters only (all by default);
// ROWS: of the four rows (left-to-right on one thread and on the default,
// the fast predictor on one and on the default) those whose digit is given,
// "1234" by default.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo_corpus.h"
#include "inference/inference.h"
#include "inference/model_from_fit.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

using namespace inference;

template <typename Step>
double secondsOf(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// FNV-1a over the doubles' bytes.
std::uint64_t bitsHash(const std::vector<double>& values) {
  std::uint64_t hash = 14695981039346656037ull;
  for (double value : values) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  }
  return hash;
}

struct Row {
  const char* name;
  ClassPredictor predictor;
  int threads;
};

int run(const std::string& corpusDir, std::size_t chapters, const std::string& which) {
  Corpus corpus;
  FitConfig config;
  if (!readDemoCorpus(corpusDir, 8, 4, corpus, config)) {
    std::fprintf(stderr, "cannot read %s\n", corpusDir.c_str());
    return 1;
  }
  config.N = 400;
  config.NS = 10;
  config.LAG = 10;
  StandaloneHost host(nullptr);
  FitResults results;
  const double fitSeconds = secondsOf([&] { results = fit(corpus, config, host.host()); });
  const FittedModel model = modelFromFit(corpus, config, results);
  std::vector<NewDocument> documents =
      documentsFromTokens(corpus.tokenWord, corpus.tokenDoc, corpus.docClass);
  if (chapters < documents.size()) documents.resize(chapters);
  std::printf("fit of %d chapters (%zu tokens): %.2f s; %d processors\n", corpus.ND,
              corpus.tokenWord.size(), fitSeconds, threadsFor(kEveryProcessor));
  const Row rows[] = {{"left-to-right", ClassPredictor::kLeftToRight, 1},
                      {"left-to-right", ClassPredictor::kLeftToRight, kEveryProcessor},
                      {"fast fold-in", ClassPredictor::kFoldIn, 1},
                      {"fast fold-in", ClassPredictor::kFoldIn, kEveryProcessor}};
  std::vector<int> leftToRight;
  for (std::size_t r = 0; r < 4; ++r) {
    const Row& row = rows[r];
    if (which.find(static_cast<char>('1' + r)) == std::string::npos) continue;
    ClassPredictionOptions options;
    options.predictor = row.predictor;
    options.estimator.threads = row.threads;
    ClassPrediction prediction;
    const double seconds =
        secondsOf([&] { prediction = predictClass(model, documents, options); });
    if (row.predictor == ClassPredictor::kLeftToRight) leftToRight = prediction.predicted;
    long long agree = 0;
    for (std::size_t d = 0; d < leftToRight.size(); ++d)
      agree += prediction.predicted[d] == leftToRight[d];
    std::printf("%-14s %2d threads: %7.2f s, accuracy %.4f (%lld of %lld), agrees with "
                "left-to-right on %lld, bits %016llx\n",
                row.name, threadsFor(row.threads), seconds, prediction.accuracy,
                prediction.correct, prediction.labelled, agree,
                static_cast<unsigned long long>(bitsHash(prediction.classLoglik)));
  }
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [CHAPTERS [ROWS]]\n", argv[0]);
    return 2;
  }
  const std::size_t chapters = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : SIZE_MAX;
  return velmora::run(argv[1], chapters == 0 ? SIZE_MAX : chapters, argc > 3 ? argv[3] : "1234");
}
