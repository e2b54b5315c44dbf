/*
 * Draws a synthetic corpus from one seeded generator and writes it as text. The topics' cumulative
 * word weights come first; then each document gets cumulative topic shares, and each of its tokens
 * picks a topic and then a word from that topic's row. The generator is shared throughout, so
 * adding, dropping or moving a draw changes everything drawn after it. The writers draw nothing
 * and shift 0-based numbers to 1-based.
 */
#include "lda_corpus.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace velmora {
namespace {

// std::mt19937 is fully specified; the distributions of <random> are not,
// so every draw is formed by hand from its raw outputs, with the C
// library's log, sqrt and cos.
class Draws {
 public:
  explicit Draws(unsigned seed) : engine_(seed) {}
  // The added half keeps the result strictly between 0 and 1, so the logarithms taken of it stay
  // finite.
  double uniform() { return (engine_() + 0.5) / 4294967296.0; }
  int below(int n) { return static_cast<int>(uniform() * n); }
  double normal() {
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    return radius * std::cos(6.283185307179586 * uniform());
  }
  // Marsaglia and Tsang's method; a shape below 1 through shape + 1.
  double gamma(double shape) {
    // With shape 0.1 the factor is u to the 10th: u = 0.5 scales the draw by about 0.001, so a few
    // topics dominate a document.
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

// Index of the first cumulative weight above u * total.
int pick(const double* cumulative, int n, double u) {
  const double target = u * cumulative[n - 1];
  // For weights 1, 3, 6 and u = 0.4 the target is 2.4, giving index 1; a target of exactly 3 gives
  // index 2.
  const int at =
      static_cast<int>(std::upper_bound(cumulative, cumulative + n, target) - cumulative);
  // If all weights are zero, no entry exceeds the target and the search ends at n; the last index
  // is returned instead.
  return at < n ? at : n - 1;
}

// Row k: topic k's cumulative word weights, a Zipf background 1/(w+1)
// with the topic's own words raised.
std::vector<double> topicWords(const LdaCorpusShape& shape, Draws& draws) {
  const std::size_t NW = static_cast<std::size_t>(shape.NW);
  std::vector<double> cumulative(static_cast<std::size_t>(shape.topics) * NW);
  std::vector<double> weight(NW);
  for (int k = 0; k < shape.topics; ++k) {
    for (std::size_t w = 0; w < NW; ++w) weight[w] = 1.0 / (static_cast<double>(w) + 1.0);
    // Words are drawn with replacement: one drawn twice is raised by boost squared.
    for (int j = 0; j < shape.wordsPerTopic; ++j)
      weight[static_cast<std::size_t>(draws.below(shape.NW))] *= shape.boost;
    double sum = 0.0;
    double* row = cumulative.data() + static_cast<std::size_t>(k) * NW;
    for (std::size_t w = 0; w < NW; ++w) row[w] = sum += weight[w];
  }
  return cumulative;
}

}  // namespace

LdaCorpus drawLdaCorpus(const LdaCorpusShape& shape) {
  Draws draws(shape.seed);
  const std::vector<double> words = topicWords(shape, draws);
  LdaCorpus corpus;
  corpus.NW = shape.NW;
  corpus.ND = shape.ND;
  corpus.docLength = shape.docLength;
  corpus.tokenWord.reserve(static_cast<std::size_t>(shape.ND) * shape.docLength);
  std::vector<double> theta(static_cast<std::size_t>(shape.topics));
  for (int d = 0; d < shape.ND; ++d) {
    double sum = 0.0;
    // Running sums of gamma draws are Dirichlet shares left unnormalised; pick scales by the last
    // entry.
    for (double& share : theta) share = sum += draws.gamma(shape.alpha);
    for (int j = 0; j < shape.docLength; ++j) {
      const int k = pick(theta.data(), shape.topics, draws.uniform());
      const double* row = words.data() + static_cast<std::size_t>(k) * shape.NW;
      corpus.tokenWord.push_back(pick(row, shape.NW, draws.uniform()));
    }
  }
  return corpus;
}

bool writeUciDocword(const LdaCorpus& corpus, std::FILE* out) {
  const std::size_t length = static_cast<std::size_t>(corpus.docLength);
  std::vector<int> docWords(length);
  long long entries = 0;
  // The header needs the entry count before any entry, so pass 0 only counts and pass 1 prints.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && std::fprintf(out, "%d\n%d\n%lld\n", corpus.ND, corpus.NW, entries) < 0)
      return false;
    for (int d = 0; d < corpus.ND; ++d) {
      const auto first = corpus.tokenWord.begin() + static_cast<std::ptrdiff_t>(d * length);
      std::copy(first, first + static_cast<std::ptrdiff_t>(length), docWords.begin());
      std::sort(docWords.begin(), docWords.end());
      // Each run of equal words is one entry: sorted words 4 4 7 print as word 5 count 2 and word
      // 8 count 1.
      for (std::size_t j = 0; j < length;) {
        std::size_t end = j;
        while (end < length && docWords[end] == docWords[j]) ++end;
        if (pass == 0)
          ++entries;
        else if (std::fprintf(out, "%d %d %zu\n", d + 1, docWords[j] + 1, end - j) < 0)
          return false;
        j = end;
      }
    }
  }
  // Buffered output can fail as late as the flush, so success is decided here.
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

bool writeUciVocabulary(int NW, std::FILE* out) {
  for (int w = 0; w < NW; ++w)
    if (std::fprintf(out, "w%d\n", w + 1) < 0) return false;
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

}  // namespace velmora
