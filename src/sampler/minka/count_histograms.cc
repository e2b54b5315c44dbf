#include "sampler/minka/count_histograms.h"

#include <algorithm>
#include <cstddef>

#include "numeric/digamma_lgamma.h"

namespace velmora {

CountHistograms allocateCountHistograms(HostBlocks& blocks, int rows, int largeCapacity) {
  CountHistograms h;
  h.rows = rows;
  h.dense = blocks.allocate<int>(static_cast<long long>(rows) * kDenseCounts);
  h.largestDense = blocks.allocate<int>(rows);
  h.large = blocks.allocate<LargeCount>(largeCapacity);
  h.largeCapacity = largeCapacity;
  h.largeStart = blocks.allocate<int>(static_cast<long long>(rows) + 1);
  return h;
}

void clearCountHistograms(CountHistograms& h) {
  for (int r = 0; r < h.rows; ++r) {
    int* row = h.dense + static_cast<std::size_t>(r) * kDenseCounts;
    for (int n = 1; n <= h.largestDense[r]; ++n) row[n] = 0;
    h.largestDense[r] = 0;
  }
  h.largeSize = 0;
}

void finishCountHistograms(CountHistograms& h) {
  std::sort(h.large, h.large + h.largeSize, [](const LargeCount& x, const LargeCount& y) {
    return x.row != y.row ? x.row < y.row : x.count < y.count;
  });
  int i = 0;
  for (int r = 0; r <= h.rows; ++r) {
    while (i < h.largeSize && h.large[i].row < r) ++i;
    h.largeStart[r] = i;
  }
}

double digammaSumOfRow(const CountHistograms& h, int r, double a) {
  const int* row = h.dense + static_cast<std::size_t>(r) * kDenseCounts;
  double sum = 0.0;
  double difference = 0.0;  // psi(n + a) - psi(a)
  for (int n = 1; n <= h.largestDense[r]; ++n) {
    difference += 1.0 / (a + (n - 1));
    if (row[n] != 0) sum += row[n] * difference;
  }
  const double psiA = psi(a);
  for (int i = h.largeStart[r]; i < h.largeStart[r + 1];) {
    const int n = h.large[i].count;
    int documents = 0;
    for (; i < h.largeStart[r + 1] && h.large[i].count == n; ++i) ++documents;
    sum += documents * (psi(n + a) - psiA);
  }
  return sum;
}

}  // namespace velmora
