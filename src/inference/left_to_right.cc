#include "inference/left_to_right.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "inference/topic_draw.h"

namespace velmora::inference {
namespace {

// The particles of one document, each a row of the scratch arrays.
class Particles {
 public:
  Particles(int R, int tokens, const ClassLayout& layout, EstimatorScratch& s)
      : R_(R), tokens_(tokens), Kp_(layout.Kp), alpha_(layout.alpha.data()), s_(s) {
    s.topic.assign(static_cast<std::size_t>(R) * tokens, 0);
    s.count.assign(static_cast<std::size_t>(R) * Kp_, 0);
    s.docWeight.resize(static_cast<std::size_t>(R) * Kp_);
    for (int r = 0; r < R; ++r) std::copy(alpha_, alpha_ + Kp_, docWeight(r));
    s.predictive.resize(R);
    s.offspring.resize(R);
    s.groupEnd.resize(Kp_ / kGroup);
  }

  double* docWeight(int r) { return s_.docWeight.data() + static_cast<std::size_t>(r) * Kp_; }
  int* count(int r) { return s_.count.data() + static_cast<std::size_t>(r) * Kp_; }
  int* topic(int r) { return s_.topic.data() + static_cast<std::size_t>(r) * tokens_; }

  // Particle r's token m, the newest, takes a topic given the earlier ones.
  void extend(int r, int m, const double* phiRow, double uniform) {
    take(r, m, drawTopic(phiRow, docWeight(r), Kp_, uniform, s_.groupEnd.data()));
  }
  // Particle r's token m takes a topic given the particle's other tokens.
  void redraw(int r, int m, const double* phiRow, double uniform) {
    const int old = topic(r)[m];
    docWeight(r)[old] = --count(r)[old] + alpha_[old];
    take(r, m, drawTopicNear(phiRow, docWeight(r), Kp_, uniform, s_.groupEnd.data(), old));
  }

  // Particle `to` becomes a copy of particle `from`, whose first `held`
  // tokens have topics.
  void copy(int from, int to, int held) {
    std::memcpy(count(to), count(from), sizeof(int) * Kp_);
    std::memcpy(docWeight(to), docWeight(from), sizeof(double) * Kp_);
    std::memcpy(topic(to), topic(from), sizeof(int) * held);
  }

  int size() const { return R_; }

 private:
  void take(int r, int m, int k) {
    topic(r)[m] = k;
    docWeight(r)[k] = ++count(r)[k] + alpha_[k];
  }

  int R_;
  int tokens_;
  int Kp_;
  const double* alpha_;
  EstimatorScratch& s_;
};

void rejuvenate(Particles& particles, int n, int W, const std::vector<double>& rows, int Kp,
                DocumentGenerator& random) {
  const int redraws = std::min(n, W);
  for (int r = 0; r < particles.size(); ++r)
    for (int q = 0; q < redraws; ++q) {
      const int m = n <= W ? q : static_cast<int>(random.below(static_cast<std::uint32_t>(n)));
      particles.redraw(r, m, rows.data() + static_cast<std::size_t>(m) * Kp, random.uniform());
    }
}

// Systematic resampling: offspring[r] is the number of the R points
// (u + i) * total / R, i = 0..R-1, that fall in particle r's stretch of the
// running weight. A particle without offspring is replaced by a copy of one
// with several.
void resample(Particles& particles, EstimatorScratch& s, double total, double uniform, int held) {
  const int R = particles.size();
  std::fill(s.offspring.begin(), s.offspring.end(), 0);
  const double step = total / R;
  double point = uniform * step;
  double runningWeight = s.predictive[0];
  int r = 0;
  for (int i = 0; i < R; ++i) {
    while (!(point < runningWeight) && r < R - 1) runningWeight += s.predictive[++r];
    ++s.offspring[r];
    point += step;
  }
  s.vacant.clear();
  for (int k = 0; k < R; ++k)
    if (s.offspring[k] == 0) s.vacant.push_back(k);
  for (int k = 0; k < R; ++k)
    for (int extra = 1; extra < s.offspring[k]; ++extra) {
      particles.copy(k, s.vacant.back(), held);
      s.vacant.pop_back();
    }
}

}  // namespace

double leftToRightLoglik(const std::vector<double>& rows, int tokens, const ClassLayout& layout,
                         const EstimatorSettings& settings, DocumentGenerator& random,
                         EstimatorScratch& scratch) {
  const int R = settings.particles;
  const int Kp = layout.Kp;
  Particles particles(R, tokens, layout, scratch);
  double loglik = 0.0;
  for (int n = 0; n < tokens; ++n) {
    const double* phiRow = rows.data() + static_cast<std::size_t>(n) * Kp;
    rejuvenate(particles, n, settings.rejuvenatedPositions, rows, Kp, random);
    double total = 0.0;
    for (int r = 0; r < R; ++r) {
      scratch.predictive[r] = weightTotal(phiRow, particles.docWeight(r), Kp);
      total += scratch.predictive[r];
    }
    loglik += std::log(total / R / (n + layout.alphaSum));
    if (settings.resampleParticles) resample(particles, scratch, total, random.uniform(), n);
    for (int r = 0; r < R; ++r) particles.extend(r, n, phiRow, random.uniform());
  }
  return loglik;
}

double logMeanExp(const std::vector<double>& logs) {
  if (logs.empty()) return -INFINITY;
  const double top = *std::max_element(logs.begin(), logs.end());
  if (top == -INFINITY) return -INFINITY;
  double sum = 0.0;
  for (double value : logs) sum += std::exp(value - top);
  return top + std::log(sum / static_cast<double>(logs.size()));
}

}  // namespace velmora::inference
