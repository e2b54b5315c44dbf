#include "sampler/sparse/sparse_burnin.h"

#include <cfloat>
#include <cstdint>

#include "numeric/digamma_lgamma.h"
#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/tokens_by_key.h"

namespace velmora {
namespace {

// A large count stands for kDenseCounts tokens or more, so there are no
// more of them than that divides into the tokens.
int largeCountsOf(int ntokens) { return ntokens / kDenseCounts + 1; }

void tallyLengths(SparseBurnin& b) {
  const CorpusView& corpus = b.corpus;
  int* length = allocateHostArray<int>(corpus.ND);
  for (int j = 0; j < corpus.ntokens; ++j) length[corpus.tokenDoc[j]] += 1;
  clearCountHistograms(b.lengthHistograms);
  for (int d = 0; d < corpus.ND; ++d)
    if (length[d] > 0) tallyCount(b.lengthHistograms, corpus.docClass[d], length[d]);
  finishCountHistograms(b.lengthHistograms);
  releaseHostArray(length);
}

void assembleJointAlpha(SparseBurnin& b, const double* const* classAlpha) {
  const int* end = b.corpus.classTopicEnd;
  for (int t = 0; t < end[0]; ++t) b.jointAlpha[t] = classAlpha[0][t];
  for (int c = 1; c < b.corpus.NC; ++c)
    for (int t = end[c - 1]; t < end[c]; ++t) b.jointAlpha[t] = classAlpha[c][t];
}

double minkaValue(double a, double numerator, double denominator) {
  if (!(a > 0.0) || !(numerator > 0.0) || !(denominator > 0.0)) return a;
  const double updated = a * (numerator / denominator);
  return updated > 0.0 && updated <= DBL_MAX ? updated : a;
}

// sum over class c's documents of psi(N(d) + A) - psi(A).
double lengthTerm(const SparseBurnin& b, int c, double A) {
  return A > 0.0 ? digammaSumOfRow(b.lengthHistograms, c, A) : 0.0;
}

void tallyDocument(CountHistograms& h, const DocTopicLists& docs, int d) {
  const TopicCount* row = docRow(docs, d);
  for (int k = 0; k < docs.row[d].used; ++k) tallyCount(h, row[k].topic, row[k].count);
}

// Class c's vector as the write-back of jointAlpha leaves it, summed in
// topic order.
double classTotalAfterWriteBack(const SparseBurnin& b, const double* const* classAlpha, int c) {
  const OpenTopics open = openTopicsOfClass(b.corpus.classTopicEnd, c);
  double total = 0.0;
  for (int t = 0; t < b.NT; ++t) {
    const bool written = t < open.sharedEnd || (t >= open.blockBegin && t < open.blockEnd);
    total += written ? b.jointAlpha[t] : classAlpha[c][t];
  }
  return total;
}

void writeBack(const SparseBurnin& b, double** classAlpha) {
  const int* end = b.corpus.classTopicEnd;
  for (int c = 0; c < b.corpus.NC; ++c)
    for (int t = 0; t < end[0]; ++t) classAlpha[c][t] = b.jointAlpha[t];
  for (int c = 1; c < b.corpus.NC; ++c)
    for (int t = end[c - 1]; t < end[c]; ++t) classAlpha[c][t] = b.jointAlpha[t];
}

// Every document's counts lie among its open topics, so each topic's row
// gathers exactly its pool: every document for a shared topic, class c's
// for a topic of block c.
void updateJointAlpha(SparseBurnin& b, const DocTopicLists& docs, double** classAlpha) {
  const CorpusView& corpus = b.corpus;
  for (int t = 0; t < b.NT; ++t) b.prevAlpha[t] = b.jointAlpha[t];
  CountHistograms& h = b.topicHistograms;
  clearCountHistograms(h);
  for (int d = 0; d < corpus.ND; ++d) tallyDocument(h, docs, d);
  finishCountHistograms(h);
  b.blockDenominator[0] = 0.0;
  for (int c = 0; c < corpus.NC; ++c) {
    const double classTerm = lengthTerm(b, c, classTotalAfterWriteBack(b, classAlpha, c));
    b.blockDenominator[0] += classTerm;
    if (c > 0) b.blockDenominator[c] = classTerm;
  }
  for (int c = 0; c < corpus.NC; ++c) {
    const int first = c == 0 ? 0 : corpus.classTopicEnd[c - 1];
    for (int t = first; t < corpus.classTopicEnd[c]; ++t) {
      const double a = b.prevAlpha[t];
      const double numerator = a > 0.0 ? digammaSumOfRow(h, t, a) : 0.0;
      b.jointAlpha[t] = minkaValue(a, numerator, b.blockDenominator[c]);
    }
  }
  writeBack(b, classAlpha);
}

void tallyClass(const SparseBurnin& b, CountHistograms& h, const DocTopicLists& docs, int c) {
  clearCountHistograms(h);
  for (int k = b.classDocStart[c]; k < b.classDocStart[c + 1]; ++k) tallyDocument(h, docs, b.docsByClass[k]);
  finishCountHistograms(h);
}

// Class c's vector from its pool: its own documents and class 0's.
void updateClassVector(SparseBurnin& b, const DocTopicLists& docs, double* alpha, int c) {
  double total = 0.0;
  for (int t = 0; t < b.NT; ++t) total += alpha[t];
  double denominator = lengthTerm(b, c, total);
  if (c > 0) denominator += lengthTerm(b, 0, total);
  if (c > 0) tallyClass(b, b.poolHistograms, docs, c);
  for (int t = 0; t < b.NT; ++t) {
    const double a = alpha[t];
    if (!(a > 0.0)) continue;
    double numerator = digammaSumOfRow(b.topicHistograms, t, a);
    if (c > 0) numerator += digammaSumOfRow(b.poolHistograms, t, a);
    alpha[t] = minkaValue(a, numerator, denominator);
  }
}

void updatePerClassAlpha(SparseBurnin& b, const DocTopicLists& docs, double** classAlpha) {
  tallyClass(b, b.topicHistograms, docs, 0);
  for (int c = 0; c < b.corpus.NC; ++c) updateClassVector(b, docs, classAlpha[c], c);
}

}  // namespace

SparseBurnin createSparseBurnin(const CorpusView& corpus, AlphaRule rule,
                                const double* const* classAlpha) {
  SparseBurnin b;
  b.rule = rule;
  b.corpus = corpus;
  b.NT = topicsOf(corpus);
  const int largeCounts = largeCountsOf(corpus.ntokens);
  b.topicHistograms = allocateCountHistograms(b.NT, largeCounts);
  b.lengthHistograms = allocateCountHistograms(corpus.NC, largeCounts < corpus.ND ? largeCounts : corpus.ND);
  b.cellHistogram = allocateCountHistograms(1, largeCounts);
  tallyLengths(b);
  if (rule == AlphaRule::jointBlocks) {
    b.jointAlpha = allocateHostArray<double>(b.NT);
    b.prevAlpha = allocateHostArray<double>(b.NT);
    b.blockDenominator = allocateHostArray<double>(corpus.NC);
    assembleJointAlpha(b, classAlpha);
  } else {
    b.poolHistograms = allocateCountHistograms(b.NT, largeCounts);
    TokensByKey byClass = groupByKey(corpus.ND, corpus.docClass, corpus.NC);
    b.classDocStart = byClass.start;
    b.docsByClass = byClass.order;
  }
  return b;
}

void releaseSparseBurnin(SparseBurnin& b) {
  releaseCountHistograms(b.topicHistograms);
  releaseCountHistograms(b.poolHistograms);
  releaseCountHistograms(b.lengthHistograms);
  releaseCountHistograms(b.cellHistogram);
  releaseHostArray(b.jointAlpha);
  releaseHostArray(b.prevAlpha);
  releaseHostArray(b.blockDenominator);
  releaseHostArray(b.classDocStart);
  releaseHostArray(b.docsByClass);
  b = SparseBurnin{};
}

void updateAlphaFromLists(SparseBurnin& b, const DocTopicLists& docs, double** classAlpha) {
  if (b.rule == AlphaRule::jointBlocks)
    updateJointAlpha(b, docs, classAlpha);
  else
    updatePerClassAlpha(b, docs, classAlpha);
}

template <typename Entry>
void tallyRows(CountHistograms& h, const WordTopicLists& words, int NW) {
  for (int w = 0; w < NW; ++w) {
    const WordRow<Entry> row = wordRowOf<Entry>(words, w);
    for (int k = 0; k < row.places && row.entry[k] != 0; ++k) tallyCount(h, 0, row.countAt(k));
  }
}

void tallyWordTopicCells(SparseBurnin& b, const WordTopicLists& words) {
  CountHistograms& h = b.cellHistogram;
  clearCountHistograms(h);
  if (words.wide)
    tallyRows<std::uint64_t>(h, words, b.corpus.NW);
  else
    tallyRows<std::uint32_t>(h, words, b.corpus.NW);
  finishCountHistograms(h);
}

double updateBetaFromCells(const SparseBurnin& b, const int* topicCount, double beta) {
  const double B = b.corpus.NW * beta;
  const double wordSum = digammaSumOfRow(b.cellHistogram, 0, beta);
  const double psiB = psi(B);
  double topicSum = 0.0;
  for (int t = 0; t < b.NT; ++t) topicSum += psi(topicCount[t] + B) - psiB;
  if (!(wordSum > 0.0) || !(topicSum > 0.0)) return beta;
  return beta * wordSum / (b.corpus.NW * topicSum);
}

double wordLoglikFromCells(const SparseBurnin& b, const int* topicCount, double beta) {
  const double B = b.corpus.NW * beta;
  const CountHistograms& h = b.cellHistogram;
  const double lgammaBeta = lgamma(beta);
  double cells = 0.0;
  for (int n = 1; n <= h.largestDense[0]; ++n)
    if (h.dense[n] != 0) cells += h.dense[n] * (lgamma(n + beta) - lgammaBeta);
  for (int i = h.largeStart[0]; i < h.largeStart[1];) {
    const int n = h.large[i].count;
    int same = 0;
    for (; i < h.largeStart[1] && h.large[i].count == n; ++i) ++same;
    cells += same * (lgamma(n + beta) - lgammaBeta);
  }
  double topics = 0.0;
  for (int t = 0; t < b.NT; ++t) topics += lgamma(topicCount[t] + B);
  return (b.NT * lgamma(B) - topics) + cells;
}

}  // namespace velmora
