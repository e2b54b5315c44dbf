/*
 * Re-estimates alpha and beta in the burn-in from histograms of counts, not from the counts one by
 * one. Each update clears a histogram, tallies the sparse lists this process holds, sums the
 * tallies over the processes and finishes the histogram before a formula reads it. Alpha comes
 * from the document lists, in one joint step or class by class as the rule says. Beta and the word
 * log likelihood both read the cell histogram, so tallyWordTopicCells must have run on the current
 * word lists first. Document lengths are tallied once, at creation.
 */
#include "sampler/sparse/sparse_burnin.h"

#include <cstdint>

#include "numeric/digamma_lgamma.h"
#include "sampler/minka/minka_formula.h"
#include "sampler/sparse/histogram_sums.h"
#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/tokens_by_key.h"

namespace velmora {
namespace {

// A large count stands for kDenseCounts tokens or more, so there are no
// more of them than that divides into the tokens.
int largeCountsOf(int ntokens) { return ntokens / kDenseCounts + 1; }

// Lengths are counted over the whole corpus, not just the held documents, so they need no sum over
// processes. Documents without tokens are left out.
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

// The topics before end[0] are read from class 0 alone, so the classes must agree on them. With
// ends 3, 5 and 8, topics 0 to 2 come from class 0, 3 and 4 from class 1, and 5 to 7 from class 2.
void assembleJointAlpha(SparseBurnin& b, const double* const* classAlpha) {
  const int* end = b.corpus.classTopicEnd;
  for (int t = 0; t < end[0]; ++t) b.jointAlpha[t] = classAlpha[0][t];
  for (int c = 1; c < b.corpus.NC; ++c)
    for (int t = end[c - 1]; t < end[c]; ++t) b.jointAlpha[t] = classAlpha[c][t];
}

void tallyDocument(CountHistograms& h, const DocTopicLists& docs, int d) {
  const TopicCount* row = docRow(docs, d);
  for (int k = 0; k < docs.row[d].used; ++k) tallyCount(h, row[k].topic, row[k].count);
}

// Every document's counts lie among its open topics, so each topic's row
// gathers exactly its pool: every document for a shared topic, class c's
// for a topic of block c.
void updateJointAlpha(SparseBurnin& b, const DocTopicLists& docs, double** classAlpha) {
  const CorpusView& corpus = b.corpus;
  CountHistograms& h = b.topicHistograms;
  clearCountHistograms(h);
  for (int d = 0; d < corpus.ND; ++d)
    if (b.held.holdsDocument(d)) tallyDocument(h, docs, d);
  const RowRange everyTopic{0, b.NT};
  sumCountHistograms(h, &everyTopic, 1, b.held);
  finishCountHistograms(h);
  const JointMinkaInputs in{b.NT, corpus.NC, corpus.classTopicEnd, &h, &b.lengthHistograms};
  minkaJointStep(in, b.jointAlpha, b.prevAlpha, b.blockDenominator, classAlpha);
}

// Class c's documents hold counts in its open topics only: the shared
// block's rows and its own block's.
void tallyClass(const SparseBurnin& b, CountHistograms& h, const DocTopicLists& docs, int c) {
  clearCountHistograms(h);
  for (int k = b.classDocStart[c]; k < b.classDocStart[c + 1]; ++k)
    if (b.held.holdsDocument(b.docsByClass[k])) tallyDocument(h, docs, b.docsByClass[k]);
  const OpenTopics open = openTopicsOf(b.corpus.classTopicEnd, c);
  // Counts can stand in these rows alone, so the others need no summing. Where a class has no
  // block of its own the second range is empty, and sumDenseRows passes over it.
  const RowRange openRows[] = {{0, open.sharedEnd}, {open.blockBegin, open.blockEnd}};
  sumCountHistograms(h, openRows, 2, b.held);
  finishCountHistograms(h);
}

// Class 0's tally stays in topicHistograms through the whole loop, as every class's step reads it,
// while poolHistograms is refilled for each later class just before its step. At c = 0 the pool
// has not yet been refilled in this call.
void updatePerClassAlpha(SparseBurnin& b, const DocTopicLists& docs, double** classAlpha) {
  tallyClass(b, b.topicHistograms, docs, 0);
  for (int c = 0; c < b.corpus.NC; ++c) {
    if (c > 0) tallyClass(b, b.poolHistograms, docs, c);
    minkaClassStep(classAlpha[c], b.NT, c, b.topicHistograms, &b.poolHistograms,
                   b.lengthHistograms);
  }
}

}  // namespace

SparseBurnin createSparseBurnin(const CorpusView& corpus, AlphaRule rule,
                                const double* const* classAlpha) {
  SparseBurnin b;
  b.rule = rule;
  b.corpus = corpus;
  b.NT = topicsOf(corpus);
  // The bound is taken over all tokens even where this process holds only some, because
  // gatherLargeCounts puts every process's large counts into the same list.
  const int largeCounts = largeCountsOf(corpus.ntokens);
  b.topicHistograms = allocateCountHistograms(b.blocks, b.NT, largeCounts);
  // Each document gives at most one length, so the number of documents bounds the large ones too,
  // and the smaller bound is enough.
  b.lengthHistograms =
      allocateCountHistograms(b.blocks, corpus.NC, largeCounts < corpus.ND ? largeCounts : corpus.ND);
  b.cellHistogram = allocateCountHistograms(b.blocks, 1, largeCounts);
  tallyLengths(b);
  // Each rule gets only the arrays its own update uses, so the rule must not be changed after
  // creation.
  if (rule == AlphaRule::kJointBlocks) {
    b.jointAlpha = b.blocks.allocate<double>(b.NT);
    b.prevAlpha = b.blocks.allocate<double>(b.NT);
    b.blockDenominator = b.blocks.allocate<double>(corpus.NC);
    assembleJointAlpha(b, classAlpha);
  } else {
    b.poolHistograms = allocateCountHistograms(b.blocks, b.NT, largeCounts);
    // The extra entry lets classDocStart[c + 1] end the last class's documents as it does the
    // others'.
    b.classDocStart = b.blocks.allocate<int>(static_cast<long long>(corpus.NC) + 1);
    b.docsByClass = b.blocks.allocate<int>(corpus.ND);
    sortByKey(corpus.ND, corpus.NC, [](int d) { return d; },
              [&corpus](int d) { return corpus.docClass[d]; }, b.docsByClass, b.classDocStart);
  }
  return b;
}

void releaseSparseBurnin(SparseBurnin& b) { releaseGroup(b); }

void updateAlphaFromLists(SparseBurnin& b, const DocTopicLists& docs, double** classAlpha) {
  if (b.rule == AlphaRule::kJointBlocks)
    updateJointAlpha(b, docs, classAlpha);
  else
    updatePerClassAlpha(b, docs, classAlpha);
}

template <typename Entry>
void tallyRows(CountHistograms& h, const WordTopicLists& words, int NW, const HeldPart& held) {
  for (int w = 0; w < NW; ++w) {
    if (!held.holdsWord(w)) continue;
    const WordRow<Entry> row = wordRowOf<Entry>(words, w);
    // Entries in use come first in a row, so the first zero entry ends it. Every count goes to row
    // 0, the histogram's only row, since one beta serves all words and topics.
    for (int k = 0; k < row.places && row.entry[k] != 0; ++k) tallyCount(h, 0, row.countAt(k));
  }
}

void tallyWordTopicCells(SparseBurnin& b, const WordTopicLists& words) {
  CountHistograms& h = b.cellHistogram;
  clearCountHistograms(h);
  if (words.wide)
    tallyRows<std::uint64_t>(h, words, b.corpus.NW, b.held);
  else
    tallyRows<std::uint32_t>(h, words, b.corpus.NW, b.held);
  const RowRange cells{0, 1};
  sumCountHistograms(h, &cells, 1, b.held);
  finishCountHistograms(h);
}

// One multiplicative step of a fixed-point iteration. With beta 0.1, NW 1000, wordSum 5000 and
// topicSum 40 it returns 0.1 * 5000 / (1000 * 40) = 0.0125. The topic totals must cover the same
// tokens as the cell histogram.
double updateBetaFromCells(const SparseBurnin& b, const int* topicCount, double beta) {
  const double B = b.corpus.NW * beta;
  const double wordSum = digammaSumOfRow(b.cellHistogram, 0, beta);
  const double psiB = psi(B);
  double topicSum = 0.0;
  // A topic without tokens adds psi(B) - psi(B) = 0.
  for (int t = 0; t < b.NT; ++t) topicSum += psi(topicCount[t] + B) - psiB;
  // The negated tests also catch NaN. Without a positive sum on both sides beta is returned as it
  // was, which also keeps a zero out of the divisor.
  if (!(wordSum > 0.0) || !(topicSum > 0.0)) return beta;
  return beta * wordSum / (b.corpus.NW * topicSum);
}

// The log probability of the words given their topics, with the topics' word distributions
// integrated out. A cell with count 0 would add lgamma(beta) - lgamma(beta) = 0, so the zeros
// missing from the sparse lists change nothing.
double wordLoglikFromCells(const SparseBurnin& b, const int* topicCount, double beta) {
  const double B = b.corpus.NW * beta;
  const CountHistograms& h = b.cellHistogram;
  const double lgammaBeta = lgamma(beta);
  double cells = 0.0;
  for (int n = 1; n <= h.largestDense[0]; ++n)
    if (h.dense[n] != 0) cells += h.dense[n] * (lgamma(n + beta) - lgammaBeta);
  // Equal large counts lie next to each other once the histogram is finished, so each run of them
  // costs one lgamma: three equal counts give same = 3. The inner loop moves i on, which is why
  // the outer one has no step.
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
