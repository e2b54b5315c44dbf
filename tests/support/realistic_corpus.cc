#include "support/realistic_corpus.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace velmora {
namespace {

class Draws {
 public:
  explicit Draws(unsigned seed) : engine_(seed) {}
  // In (0, 1).
  double uniform() { return (engine_() + 0.5) / 4294967296.0; }
  int below(int n) { return static_cast<int>(uniform() * n); }
  double normal() {
    const double kTwoPi = 6.283185307179586;
    return std::sqrt(-2.0 * std::log(uniform())) * std::cos(kTwoPi * uniform());
  }
  // Marsaglia and Tsang's method; shape below 1 by the boost u^(1/shape).
  double gamma(double shape) {
    if (shape < 1.0) return gamma(shape + 1.0) * std::pow(uniform(), 1.0 / shape);
    const double d = shape - 1.0 / 3.0;
    const double c = 1.0 / std::sqrt(9.0 * d);
    for (;;) {
      double x, v;
      do {
        x = normal();
        v = 1.0 + c * x;
      } while (v <= 0.0);
      v = v * v * v;
      const double u = uniform();
      if (std::log(u) < 0.5 * x * x + d - d * v + d * std::log(v)) return d * v;
    }
  }

 private:
  std::mt19937 engine_;
};

int pick(const std::vector<double>& cumulative, double u) {
  const double target = u * cumulative.back();
  const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), target);
  return static_cast<int>(std::min<std::ptrdiff_t>(at - cumulative.begin(),
                                                   static_cast<std::ptrdiff_t>(cumulative.size()) - 1));
}

// Each topic boosts its own few hundred words over a Zipf background, so
// that topics share the frequent words as real ones do.
std::vector<std::vector<double>> plantTopics(int NT, int NW, Draws& draws) {
  std::vector<std::vector<double>> cumulative(NT, std::vector<double>(NW));
  const int boosted = std::max(10, NW / 50);
  for (int t = 0; t < NT; ++t) {
    std::vector<double> weight(NW);
    for (int w = 0; w < NW; ++w) weight[w] = 1.0 / (w + 1.0);
    for (int k = 0; k < boosted; ++k) weight[draws.below(NW)] *= 80.0;
    double sum = 0.0;
    for (int w = 0; w < NW; ++w) cumulative[t][w] = sum += weight[w];
  }
  return cumulative;
}

int lengthOf(const RealisticCorpusShape& shape, Draws& draws) {
  const double length = shape.medianLength * std::exp(shape.lengthSpread * draws.normal());
  return std::clamp(static_cast<int>(std::lround(length)), shape.minLength, shape.maxLength);
}

// Class c's open topics in order: the shared block, then its own block.
std::vector<int> openTopics(const RealisticCorpusShape& shape, int c) {
  std::vector<int> open;
  for (int t = 0; t < shape.sharedTopics; ++t) open.push_back(t);
  if (c > 0)
    for (int k = 0; k < shape.topicsPerClass; ++k)
      open.push_back(shape.sharedTopics + (c - 1) * shape.topicsPerClass + k);
  return open;
}

void generate(const RealisticCorpusShape& shape, Corpus& corpus, FitConfig& config,
              std::vector<int>& planted) {
  Draws draws(shape.seed);
  const int NC = shape.classes + 1;
  config.classTopics.assign(NC, shape.topicsPerClass);
  config.classTopics[0] = shape.sharedTopics;
  const int NT = shape.sharedTopics + shape.classes * shape.topicsPerClass;
  config.classAlpha.assign(NC, std::vector<double>(NT, 0.0));
  for (int c = 0; c < NC; ++c)
    for (int t : openTopics(shape, c)) config.classAlpha[c][t] = shape.alpha;
  config.beta = 0.01;
  config.N = 0;
  config.NS = 0;

  const auto topics = plantTopics(NT, shape.NW, draws);
  corpus = Corpus{};
  corpus.NW = shape.NW;
  corpus.ND = shape.ND;
  planted.clear();
  for (int d = 0; d < shape.ND; ++d) {
    const int c = d % NC;
    corpus.docClass.push_back(c);
    const std::vector<int> open = openTopics(shape, c);
    // Gamma draws, unnormalised: a Dirichlet draw up to its total, which
    // the pick scales away.
    std::vector<double> cumulative(open.size());
    double running = 0.0;
    for (double& sum : cumulative) sum = running += draws.gamma(shape.alpha);
    const int length = lengthOf(shape, draws);
    for (int j = 0; j < length; ++j) {
      const int t = open[static_cast<std::size_t>(pick(cumulative, draws.uniform()))];
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back(pick(topics[t], draws.uniform()));
      planted.push_back(t);
    }
  }
}

}  // namespace

void makeRealisticCorpus(const RealisticCorpusShape& shape, Corpus& corpus, FitConfig& config) {
  std::vector<int> planted;
  generate(shape, corpus, config, planted);
}

std::vector<int> plantedTopicsOf(const RealisticCorpusShape& shape) {
  Corpus corpus;
  FitConfig config;
  std::vector<int> planted;
  generate(shape, corpus, config, planted);
  return planted;
}

}  // namespace velmora
