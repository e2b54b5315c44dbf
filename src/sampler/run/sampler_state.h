// The state one run shares among its steps: the caller's arrays, the
// topic blocks, the sampler's scratch and the loop's own variables.
#pragma once

#include <cstdint>

#include "sampler/minka/count_histograms.h"
#include "sampler/fast/open_rows.h"
#include "sampler/fast/packed_counts.h"
#include "sampler/api/velmora.h"

namespace velmora {

inline constexpr int kStoredTopicBits = 64;
inline constexpr int kCachedAlphaCounts = 64;
inline constexpr int kAlphaCacheSlots = 8192;
inline int storedTopicWords(int NT) { return (NT + kStoredTopicBits - 1) / kStoredTopicBits; }

struct SamplerState {
  AlphaRule alphaRule;
  AlphaStep alphaStep = AlphaStep::kDefined;
  bool reestimateAlpha = true;
  bool reestimateBeta = true;
  // Whether the defined alpha step keeps an entry that it would take out
  // of the positive, finite range at its previous value.
  bool guardAlphaStep = true;
  Kernel kernel;
  SampleLayout sampleLayout;
  SampleBlockSource sampleBlocks;
  DocumentRows documentRows;

  // The caller's record: sizes, parameters and arrays (velmora.h).
  VelmoraCall call;
  int NT;  // the sum of call.classTopics

  // Topic blocks: block c ends (exclusive) at classTopicEnd[c].
  int* classTopicEnd;

  // Scratch of the joint block re-estimation; null under the per-class rule.
  double* jointAlpha;        // NT
  double* prevAlpha;         // NT
  double* psiPrevAlpha;      // NT
  double* docTopicAlpha;     // ND*NT, refreshed only where a count is positive
  double* psiDocTopicAlpha;  // ND*NT, stored together with docTopicAlpha
  double* blockDenominator;  // NC

  // Scratch of the per-class re-estimation; null under the joint rule.
  double* classNumerator;    // NT

  // Scratch of the minka alpha step (update_alpha_minka.cc); unused under
  // the defined one. Under the joint rule topicHistograms holds the counts
  // of every document's open topics; under the per-class rule, those of
  // class 0's documents, and poolHistograms those of one other class's.
  // lengthHistograms holds the documents' lengths, one row a class, fixed
  // at set-up.
  CountHistograms topicHistograms;   // NT rows
  CountHistograms poolHistograms;    // NT rows, per-class rule only
  CountHistograms lengthHistograms;  // NC rows

  // What the alpha step's guard did: entries kept at their previous value,
  // and the first burn-in iteration where one was (-1: none).
  int alphaEntriesKept;
  int firstKeptIteration = -1;
  int alphaStepIteration;  // the burn-in iteration the running alpha step belongs to

  // Scratch of the fast kernels; null under the reference kernel.
  double* topicDenominator;  // NT: topicCount[t] + NWbeta, kept current
  double* cumulativeWeight;  // NT: the running sums of one visit
  // The tokens in visiting order, so that a sweep reads them in sequence:
  // word and document fixed at set-up, topic gathered and scattered by
  // each fast sweep.
  int* visitWord;            // ntokens
  int* visitDoc;             // ntokens
  int* visitTopic;           // ntokens
  // The word-topic and document-topic counts as the fast sweep works on
  // them: each array in the narrowest width its longest row allows, or the
  // int counts themselves.
  PackedCounts wordCounts;   // NW rows over wordTopicCount
  PackedCounts docCounts;    // ND rows over docTopicCount
  // Where every class's alpha is 0 outside its open topics and open rows
  // pay or are asked for (documentRows), each document's counts of its
  // open topics alone, and docCounts is the int counts themselves
  // (open_rows.h); otherwise not in use (row0 null).
  OpenRows openRows;
  // Each document's tokens outside its open topics, kept by a sweep whose
  // weights there are all +0.0 (open_topics.h).
  int* tokensOutside;        // ND

  // Scratch of the fast burn-in steps; null under the reference kernel.
  double* topicSums;         // NT: one running sum per topic (alpha step)
  double* loglikTopicSums;   // NT: the same for wordLoglik, which may run
                             // beside the alpha step
  // The parts the fast joint alpha step runs in at once (1: one pass on
  // the calling thread), and where there are several: each document's
  // delta(d); each class's number of documents and each document's place
  // among its class's; and the digamma entries of the documents' open
  // topics by topic, topic t's column from columnStart[t] to
  // columnStart[t + 1] (every document for a shared topic, class c's for a
  // topic of block c, in ascending d).
  int burninParts;
  double* documentDelta;     // ND
  int* documentsOfClass;     // NC
  int* documentRank;         // ND
  int* columnStart;          // NT + 1
  double* numeratorColumns;  // columnStart[NT]
  // Under the joint rule only: the topics of each document whose
  // docTopicAlpha entry has ever been written (storedTopicWords(NT) words
  // of kStoredTopicBits a document), and a cache of psi(n + prevAlpha[t])
  // for counts n below kCachedAlphaCounts, slot (n*NT + t) mod
  // kAlphaCacheSlots holding key n*NT + t + 1 (0: empty), emptied at every
  // call; one cache for each part.
  std::uint64_t* storedTopics;   // ND*storedTopicWords(NT)
  std::uint64_t* alphaCacheKey;  // burninParts * kAlphaCacheSlots
  double* alphaCachePsi;         // burninParts * kAlphaCacheSlots

  // The loop.
  int totalIterations;
  int iteration;
  int samplesTaken;
  double beta;
  double NWbeta;  // NW * beta, recomputed where the loop says
};

// Whether the run keeps the defined alpha step's scratch: the document-topic
// cache and, for the fast form, its masks and parts.
inline bool usesDefinedAlphaScratch(const SamplerState& s) {
  return s.reestimateAlpha && s.alphaStep == AlphaStep::kDefined;
}

// Set-up: topic blocks, working alpha, scratch, first topics, cleared
// samples and the visiting order. Draws 2*ntokens - 1 outputs.
void setUpSampler(SamplerState& s);

// The topic offset 0..K-1 that a generator output r picks among K topics.
int drawOffset(int K, unsigned int r);
// The first topic of a token of class c for offset x among its open topics.
int firstTopicForOffset(const int* classTopics, const int* classTopicEnd,
                        int c, int x);

// One Gibbs sweep over every token in the visiting order. Each step below
// with a Reference and a Fast form dispatches on s.kernel; the two forms
// give the same bits.
void sweep(SamplerState& s);
void sweepReference(SamplerState& s);
void sweepFast(SamplerState& s);
// The fast sweep without the AVX2 forms, as it runs on other processors.
void sweepFastPortable(SamplerState& s);
// The topic the scan of the running sums of topicWeight stops at for a
// target; never outside 0..NT-1.
int searchTopic(const double* topicWeight, int NT, double target);

// Burn-in steps.
void updateAlpha(SamplerState& s);
void updateAlphaReference(SamplerState& s);
void updateAlphaFast(SamplerState& s);
void updateAlphaPerClass(SamplerState& s);
// The minka step under either rule (update_alpha_minka.cc), and the
// histogram of the documents' lengths it needs, filled once at set-up
// (lengthScratch: ND ints).
void updateAlphaMinka(SamplerState& s);
void tallyDocumentLengths(SamplerState& s, int* lengthScratch);
// The defined step's guard: the joint vector's entries that left the
// positive, finite range go back to prevAlpha; kept entries that were
// positive are noted in alphaEntriesKept.
void keepJointAlphaInRange(SamplerState& s);
void noteAlphaEntryKept(SamplerState& s);
// The pieces both forms of the joint block step share: prevAlpha and
// psiPrevAlpha from jointAlpha, and the write-back of jointAlpha into the
// class vectors (the shared block into every vector, block c into class
// c's).
void snapshotAlpha(SamplerState& s);
void writeBackJointAlpha(SamplerState& s);
double updateBeta(const SamplerState& s);
double updateBetaReference(const SamplerState& s);
double updateBetaFast(const SamplerState& s);
double wordLoglik(const SamplerState& s);
double wordLoglikReference(const SamplerState& s);
double wordLoglikFast(const SamplerState& s);
// A burn-in iteration's re-estimation before its sweep: alpha by the run's
// rule, then beta and NW*beta.
void reestimateAlphaAndBeta(SamplerState& s);
// The word log-likelihood after a burn-in sweep together with the next
// burn-in iteration's re-estimation, which reads nothing the other
// writes: they run at once. Returns the log-likelihood.
double loglikBesideNextReestimation(SamplerState& s);
// Whether a burn-in iteration reports its progress (its beta and alpha as
// they are after its sweep).
bool burninProgressDue(int iteration);
void printBurninProgress(const SamplerState& s, int iteration, double loglik);

// Sampling step.
void storeSample(SamplerState& s);

}  // namespace velmora
