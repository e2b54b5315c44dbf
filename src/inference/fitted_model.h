// A fitted model: what a fit returns that the inference needs. The topics
// are split into blocks by class: class 0's block is the shared block,
// open to every document; class c's block follows it in class order and is
// open to class c's documents only. A class's open topics are the shared
// block and its own block (the shared block alone for class 0).
#pragma once

#include <string>
#include <vector>

namespace velmora::inference {

struct FittedModel {
  int NW = 0;                                   // words are 0..NW-1
  int NT = 0;                                   // topics are 0..NT-1
  std::vector<int> classTopics;                 // NC block sizes, summing to NT
  std::vector<std::vector<double>> classAlpha;  // NC vectors of NT: the final alpha
  double beta = 0.0;                            // the final beta
  // PHI: NS samples of NW*NT, word w given topic t at w*NT + t (row-major,
  // as FitResults holds them by default; see rowMajorFromColumnMajor).
  std::vector<std::vector<double>> wordTopicSamples;
  // Optional: empty, or one entry per word and per class.
  std::vector<std::string> vocabulary;
  std::vector<std::string> classLabels;
  // Optional: empty, or the number of training documents of each class,
  // the prior of class prediction.
  std::vector<long long> classDocuments;

  int NC() const { return static_cast<int>(classTopics.size()); }
  int NS() const { return static_cast<int>(wordTopicSamples.size()); }
};

// How far a column of PHI may sum away from 1.
constexpr double kColumnSumTolerance = 1e-6;

// A PHI sample held as a MATLAB matrix (word w, topic t at t*NW + w) in the
// model's row-major order.
std::vector<double> rowMajorFromColumnMajor(const double* phi, int NW, int NT);

// What is wrong with the model, in words, or an empty string: sizes that do
// not match, a prior that is negative or not finite, a PHI entry that is
// not positive and finite, a PHI column that does not sum to 1.
std::string findModelError(const FittedModel& model);

// A class's open topics: 0 .. sharedEnd-1 and blockBegin .. blockEnd-1
// (blockBegin = blockEnd for class 0).
struct OpenTopicRange {
  int sharedEnd = 0;
  int blockBegin = 0;
  int blockEnd = 0;
  int count() const { return sharedEnd + (blockEnd - blockBegin); }
  // The k-th open topic, k in 0..count()-1.
  int topic(int k) const { return k < sharedEnd ? k : blockBegin + (k - sharedEnd); }
};

OpenTopicRange openTopicsOf(const FittedModel& model, int c);

// Whether documents of class c can be taken: some open topic of c has a
// positive alpha. The inference uses a class's alpha on its open topics
// only.
bool classTakesDocuments(const FittedModel& model, int c);

}  // namespace velmora::inference
