// The realistic corpus of the partitioned samplers' benchmarks: about 1.5M
// tokens over a Zipf vocabulary of 20,000 words, 27,000 documents of 10 to
// a few thousand tokens (log-normal, median 30) that mix many topics, in
// two shapes: plain (100 planted topics, one block) and class-blocked (34
// shared topics and 2 for each of 33 classes, 36 open to each document).
#pragma once

#include "support/realistic_corpus.h"

namespace velmora {

inline constexpr int kPlainShape = 0;
inline constexpr int kBlockedShape = 1;

inline RealisticCorpusShape realisticBenchShape(int shape) {
  RealisticCorpusShape s;
  s.NW = 20000;
  s.ND = 27000;
  s.medianLength = 30;
  s.lengthSpread = 1.1;
  s.minLength = 10;
  s.maxLength = 5000;
  if (shape == kBlockedShape) {
    s.sharedTopics = 34;
    s.classes = 33;
    s.topicsPerClass = 2;
  } else {
    s.sharedTopics = 100;
  }
  return s;
}

// The corpus of a shape and its configuration: K topics in one block for
// the plain shape (the class-blocked one keeps its 100), alpha 0.1 on the
// open topics, beta 0.01, the minka alpha step.
inline void makeRealisticBenchCorpus(int shape, int K, Corpus& corpus, FitConfig& config) {
  makeRealisticCorpus(realisticBenchShape(shape), corpus, config);
  if (shape == kPlainShape) {
    config.classTopics = {K};
    config.classAlpha = {std::vector<double>(K, 0.1)};
  }
  config.options.alphaStep = AlphaStep::kMinka;
}

}  // namespace velmora
