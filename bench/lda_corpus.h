// A corpus drawn from an LDA model, for the whole runs whose memory and
// time follow the tokens (bench/peak_memory.sh): topics over a Zipf
// vocabulary, each document's topic proportions from a symmetric
// Dirichlet, every document of the same length. Seeded: the same shape
// gives the same corpus on every machine.
#pragma once

#include <cstdio>
#include <vector>

namespace velmora {

struct LdaCorpusShape {
  int ND = 200000;
  int docLength = 60;
  int NW = 50000;
  int topics = 200;
  double alpha = 0.1;       // the documents' symmetric Dirichlet
  int wordsPerTopic = 250;  // each topic's own words, raised over the Zipf background
  double boost = 60.0;      // how much they are raised
  unsigned seed = 2027;
};

// Each document's words, 0-based, docLength of them, in the order drawn.
struct LdaCorpus {
  int NW = 0;
  int ND = 0;
  int docLength = 0;
  std::vector<int> tokenWord;  // ND * docLength, document by document
};

LdaCorpus drawLdaCorpus(const LdaCorpusShape& shape);

// The corpus in the UCI bag-of-words format (three header lines D, W,
// NNZ, then "doc word count" lines, 1-based, documents in order and words
// ascending within each); false where a write fails.
bool writeUciDocword(const LdaCorpus& corpus, std::FILE* out);
// "w1" ... "wNW", one a line.
bool writeUciVocabulary(int NW, std::FILE* out);

}  // namespace velmora
