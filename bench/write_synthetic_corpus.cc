// Writes the benchmark's synthetic corpus in the token-list format the
// command-line tool reads ("word doc" per line, 1-based) with a labels
// file, so that whole runs of the tool and of the MEX function can be
// measured on it:
//   write_synthetic_corpus NT DIR   (NT is 100 or 20)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "synthetic_corpus.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_synthetic_corpus NT DIR\n");
    return 2;
  }
  velmora::SyntheticCorpusShape shape;
  if (std::atoi(argv[1]) == 20) {
    shape.sharedTopics = 6;
    shape.classes = 7;
  }
  velmora::Corpus corpus;
  velmora::FitConfig config;
  velmora::makeSyntheticCorpus(shape, corpus, config);
  const std::string dir = argv[2];
  std::FILE* tokens = std::fopen((dir + "/tokens.txt").c_str(), "w");
  std::FILE* labels = std::fopen((dir + "/labels.txt").c_str(), "w");
  if (tokens == nullptr || labels == nullptr) {
    std::fprintf(stderr, "write_synthetic_corpus: cannot write into %s\n", dir.c_str());
    return 1;
  }
  for (std::size_t j = 0; j < corpus.tokenWord.size(); ++j)
    std::fprintf(tokens, "%d %d\n", corpus.tokenWord[j] + 1, corpus.tokenDoc[j] + 1);
  // Class 0 is the shared class: label "-".
  for (int c : corpus.docClass)
    c == 0 ? std::fprintf(labels, "-\n") : std::fprintf(labels, "class%d\n", c);
  const bool written = std::fclose(tokens) == 0 && std::fclose(labels) == 0;
  return written ? 0 : 1;
}
