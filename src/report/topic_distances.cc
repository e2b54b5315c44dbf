#include "report/topic_distances.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace velmora::report {
namespace {

// One word's p log(p/m) + q log(q/m), from the logs of p and q.
double wordTerm(double p, double logP, double q, double logQ) {
  const double m = 0.5 * (p + q);
  if (m == 0.0) return 0.0;
  const double logM = std::log(m);
  double term = 0.0;
  if (p > 0.0) term += p * (logP - logM);
  if (q > 0.0) term += q * (logQ - logM);
  return term;
}

}  // namespace

double jensenShannon(const SparseTopic& p, const SparseTopic& q, std::size_t NW) {
  double sum = 0.0;
  std::size_t i = 0, j = 0, unionWords = 0;
  while (i < p.word.size() || j < q.word.size()) {
    const bool takeP = j == q.word.size() || (i < p.word.size() && p.word[i] <= q.word[j]);
    const bool takeQ = i == p.word.size() || (j < q.word.size() && q.word[j] <= p.word[i]);
    if (takeP && takeQ) {
      sum += wordTerm(p.probability[i], p.logProbability[i], q.probability[j],
                      q.logProbability[j]);
      ++i, ++j;
    } else if (takeP) {
      sum += wordTerm(p.probability[i], p.logProbability[i], q.floor, q.logFloor);
      ++i;
    } else {
      sum += wordTerm(p.floor, p.logFloor, q.probability[j], q.logProbability[j]);
      ++j;
    }
    ++unionWords;
  }
  const double bothFloors = static_cast<double>(NW - unionWords);
  sum += bothFloors * wordTerm(p.floor, p.logFloor, q.floor, q.logFloor);
  return std::max(0.0, 0.5 * sum);
}

std::vector<double> jensenShannonMatrix(const std::vector<SparseTopic>& topics,
                                        std::size_t NW, int threads) {
  const std::size_t NT = topics.size();
  std::vector<double> divergence(NT * NT, 0.0);
  const std::size_t parts =
      std::max<std::size_t>(1, std::min(static_cast<std::size_t>(std::max(threads, 1)), NT / 16));
  // Part k fills rows k, k + parts, ...: row t's entries right of the
  // diagonal and their mirror images, which no other row writes. Rows
  // shorten as t grows, so interleaving keeps the parts even.
  const auto fillRows = [&](std::size_t first) {
    for (std::size_t t = first; t < NT; t += parts)
      for (std::size_t u = t + 1; u < NT; ++u)
        divergence[t * NT + u] = divergence[u * NT + t] = jensenShannon(topics[t], topics[u], NW);
  };
  std::vector<std::thread> workers;
  for (std::size_t k = 1; k < parts; ++k) workers.emplace_back(fillRows, k);
  fillRows(0);
  for (std::thread& worker : workers) worker.join();
  return divergence;
}

}  // namespace velmora::report
