// A deterministic synthetic corpus with planted topics for benchmarks:
// Zipf word frequencies, short documents, a shared block and two topics a
// class. The same arguments give the same corpus on every machine.
#pragma once

#include "sampler/api/fit.h"

namespace velmora {

struct SyntheticCorpusShape {
  int NW = 20000;
  int ND = 50000;
  int sharedTopics = 34;
  int classes = 33;          // classes besides class 0
  int topicsPerClass = 2;
  int meanDocLength = 30;
  unsigned seed = 2026;
};

// Fills corpus and config (alpha 0.1 on each class's open topics, beta
// 0.01, no iterations yet).
void makeSyntheticCorpus(const SyntheticCorpusShape& shape, Corpus& corpus,
                         FitConfig& config);

}  // namespace velmora
