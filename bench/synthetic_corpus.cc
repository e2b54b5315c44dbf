/*
 * Plants a word distribution for each topic, then draws documents from them token by token, and
 * sets the topic blocks and alphas that match. One generator feeds every draw, topics first and
 * then document by document, so adding, dropping or reordering a draw changes everything drawn
 * after it. Distributions are kept as running sums, which pick() searches for a word.
 */
#include "synthetic_corpus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace velmora {
namespace {

// std::mt19937 is fully specified; the distributions of <random> are not,
// so every draw below is formed by hand from its raw outputs.
class Draws {
 public:
  explicit Draws(unsigned seed) : engine_(seed) {}
  // The half keeps the result strictly between 0 and 1, so below(n) stays under n and pick() finds
  // a sum above its target.
  double uniform() { return (engine_() + 0.5) / 4294967296.0; }
  int below(int n) { return static_cast<int>(uniform() * n); }

 private:
  std::mt19937 engine_;
};

// Index of the first cumulative weight above u * total.
int pick(const std::vector<double>& cumulative, double u) {
  const double target = u * cumulative.back();
  // With sums 1, 1.5 and 1.8, u = 0.6 gives the target 1.08 and index 1.
  return static_cast<int>(std::upper_bound(cumulative.begin(), cumulative.end(), target) -
                          cumulative.begin());
}

// Each topic boosts its own 400 words over a Zipf background.
std::vector<std::vector<double>> plantTopics(int NT, int NW, Draws& draws) {
  std::vector<std::vector<double>> cumulative(NT, std::vector<double>(NW));
  for (int t = 0; t < NT; ++t) {
    std::vector<double> weight(NW);
    for (int w = 0; w < NW; ++w) weight[w] = 1.0 / (w + 1.0);
    // Draws may repeat: a word drawn twice is weighted 3600-fold.
    for (int k = 0; k < 400; ++k) weight[draws.below(NW)] *= 60.0;
    double sum = 0.0;
    for (int w = 0; w < NW; ++w) cumulative[t][w] = sum += weight[w];
  }
  return cumulative;
}

}  // namespace

void makeSyntheticCorpus(const SyntheticCorpusShape& shape, Corpus& corpus,
                         FitConfig& config) {
  Draws draws(shape.seed);
  const int NC = shape.classes + 1;
  config.classTopics.assign(NC, shape.topicsPerClass);
  config.classTopics[0] = shape.sharedTopics;
  int NT = 0;
  for (int topics : config.classTopics) NT += topics;
  config.classAlpha.assign(NC, std::vector<double>(NT, 0.0));
  for (int c = 0; c < NC; ++c) {
    for (int t = 0; t < shape.sharedTopics; ++t) config.classAlpha[c][t] = 0.1;
    if (c > 0) {
      // With 34 shared topics and two a class, class 3 starts at 34 + 2 * 2 = 38.
      const int start = shape.sharedTopics + (c - 1) * shape.topicsPerClass;
      for (int t = start; t < start + shape.topicsPerClass; ++t) config.classAlpha[c][t] = 0.1;
    }
  }
  config.beta = 0.01;
  config.N = 0;
  config.NS = 0;

  const auto topics = plantTopics(NT, shape.NW, draws);
  // Tokens and classes are appended below, so earlier contents must go first.
  corpus = Corpus{};
  corpus.NW = shape.NW;
  corpus.ND = shape.ND;
  for (int d = 0; d < shape.ND; ++d) {
    const int c = d % NC;
    corpus.docClass.push_back(c);
    // A document mixes two of its open topics.
    const int open = shape.sharedTopics + (c > 0 ? shape.topicsPerClass : 0);
    auto topicOf = [&](int x) {
      return x < shape.sharedTopics
                 ? x
                 : shape.sharedTopics + (c - 1) * shape.topicsPerClass + (x - shape.sharedTopics);
    };
    const int first = topicOf(draws.below(open));
    const int second = topicOf(draws.below(open));
    // Uniform over 1 to 2 * meanDocLength - 1, so a mean of 30 gives 1 to 59.
    const int length = 1 + draws.below(2 * shape.meanDocLength - 1);
    for (int k = 0; k < length; ++k) {
      const int t = draws.uniform() < 0.7 ? first : second;
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back(pick(topics[t], draws.uniform()));
    }
  }
}

}  // namespace velmora
