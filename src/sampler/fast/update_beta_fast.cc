// Minka's step for beta with the reference's sums, each psi(n + beta) of a
// cell taken from a table of the small counts.
#include "numeric/count_tables.h"
#include "numeric/digamma_lgamma.h"
#include "sampler/fast/burnin_fast.h"
#include "sampler/fast/fast_steps.h"

namespace velmora {
namespace {

// sum + psi(n + b) for the counts n given, in order, with the table for
// those it holds.
double sumWithLargeCounts(double sum, const int* count, int size, double b,
                          const double* psiOfCount, int tableSize) {
  for (int k = 0; k < size; ++k) {
    const int n = count[k];
    sum += n >= 0 && n < tableSize ? psiOfCount[n] : psi(n + b);
  }
  return sum;
}

}  // namespace

double updateBetaFast(const SamplerState& s) {
  const double b = s.loop.beta;
  const double B = s.loop.NWbeta;
  const int cellCount = s.call.NW * s.NT;

  const int tableSize = countTableSize(s);
  double psiOfCount[kCountTableBound];
  fillPsiTable(b, tableSize, psiOfCount);
  // One running sum over every cell in storage order, as in the reference,
  // a chunk of cells at a time. A chunk whose counts all lie in the table
  // adds its looked-up terms with no call in the loop, so that the sum
  // stays in a register; a chunk with a larger count is summed again from
  // where it started, with psi called for that count.
  constexpr int kChunk = 256;
  double wordSum = 0.0;
  for (int first = 0; first < cellCount; first += kChunk) {
    const int size = cellCount - first < kChunk ? cellCount - first : kChunk;
    const int* count = s.call.wordTopicCount + first;
    const double before = wordSum;
    unsigned outside = 0;
    for (int k = 0; k < size; ++k) {
      const unsigned n = static_cast<unsigned>(count[k]);
      const bool inTable = n < static_cast<unsigned>(tableSize);
      outside |= !inTable;
      wordSum += psiOfCount[inTable ? n : 0];
    }
    if (outside) wordSum = sumWithLargeCounts(before, count, size, b, psiOfCount, tableSize);
  }
  const double p = psi(b);
  double topicSum = 0.0;
  for (int t = 0; t < s.NT; ++t) topicSum += psi(s.call.topicCount[t] + B);
  const double q = psi(B);

  return ((wordSum - static_cast<double>(cellCount) * p) * b) /
         ((topicSum - static_cast<double>(s.NT) * q) * static_cast<double>(s.call.NW));
}

}  // namespace velmora
