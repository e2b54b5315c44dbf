// A deterministic synthetic corpus of a realistic shape, for the tests of
// the alpha step and for the benchmarks: a Zipf vocabulary, documents that
// each mix many topics drawn from a Dirichlet with a known alpha, and
// long-tailed (log-normal) document lengths. Topics may be split into a
// shared block and class blocks. The same shape gives the same corpus on
// every machine: every draw is formed by hand from std::mt19937's outputs.
#pragma once

#include <vector>

#include "sampler/api/fit.h"

namespace velmora {

struct RealisticCorpusShape {
  int NW = 20000;
  int ND = 20000;
  int sharedTopics = 100;
  int classes = 0;         // classes besides class 0; each has its own block
  int topicsPerClass = 2;
  double medianLength = 20.0;
  double lengthSpread = 1.0;  // standard deviation of the log length
  int minLength = 5;
  int maxLength = 3000;
  double alpha = 0.1;      // the planted prior on each open topic
  unsigned seed = 1;
};

// Fills corpus and config: the planted alpha on each class's open topics
// as the starting alpha, beta 0.01, no iterations yet.
void makeRealisticCorpus(const RealisticCorpusShape& shape, Corpus& corpus,
                         FitConfig& config);

// The planted topic of each token of the last corpus made with the shape
// (the same draws again).
std::vector<int> plantedTopicsOf(const RealisticCorpusShape& shape);

}  // namespace velmora
