// model.mat read back (cli/write/mat_writer.h says what it holds): the
// samples, the final priors, the texts, the blocks, the corpus's counts and
// the burn-in's traces, each checked against the others' sizes.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

struct StoredModel {
  int NW = 0, ND = 0, NT = 0;
  // PHI and THETA: the stored matrices (every sample, their mean, or none),
  // column-major: word w of topic t at t*NW + w, document d at t*ND + d.
  std::vector<std::vector<double>> phi;
  std::vector<std::vector<double>> theta;
  std::vector<double> loglik;                   // LOGLIK: N
  std::vector<std::vector<double>> classAlpha;  // ALPHAOUT: NC of NT
  double beta = 0.0;                            // BETAOUT
  std::vector<std::string> vocabulary;          // VOCABULARY: NW
  std::vector<std::string> classNames;          // CLASSES: NC
  std::vector<std::string> documentNames;       // DOCUMENTS: ND
  std::vector<int> classTopics;                 // TC: NC
  std::vector<int> documentClass;               // DOCCLASS, made 0-based: ND
  std::vector<long long> documentLength;        // DOCLENGTH: ND
  std::vector<long long> wordFrequency;         // WORDFREQ: NW
  std::vector<double> betaTrace;                // BETATRACE: N
  std::vector<std::vector<double>> alphaTrace;  // ALPHATRACE by class: NC of N
};

// Throws CliError naming path and the variable for a file that cannot be
// opened, is not a MAT file, lacks a variable (as one written before the
// variable was added does), or holds one of the wrong type or shape.
StoredModel readModelFile(const std::string& path);

}  // namespace velmora::cli
