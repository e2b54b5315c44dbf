// The fast kernels' scratch, in two groups of their own lifetimes: the
// sweep's, held until the last sweep is done, and the burn-in steps',
// held for the burn-in. Both are set up once the first topics are drawn
// and the visiting order is shuffled.
#pragma once

#include <cstdint>

#include "host/host_blocks.h"
#include "sampler/fast/open_rows.h"
#include "sampler/fast/packed_counts.h"

namespace velmora {

struct SamplerState;

inline constexpr int kStoredTopicBits = 64;
inline constexpr int kCachedAlphaCounts = 64;
inline constexpr int kAlphaCacheSlots = 8192;
inline int storedTopicWords(int NT) { return (NT + kStoredTopicBits - 1) / kStoredTopicBits; }

struct FastSweepScratch {
  HostBlocks blocks;
  double* topicDenominator = nullptr;  // NT: topicCount[t] + NWbeta, kept current
  double* cumulativeWeight = nullptr;  // NT: the running sums of one visit
  // The tokens in visiting order, so that a sweep reads them in sequence:
  // word and document fixed at set-up, topic gathered and scattered by
  // each fast sweep.
  int* visitWord = nullptr;   // ntokens
  int* visitDoc = nullptr;    // ntokens
  int* visitTopic = nullptr;  // ntokens
  // The word-topic and document-topic counts as the fast sweep works on
  // them: each array in the narrowest width its longest row allows, or the
  // int counts themselves.
  PackedCounts wordCounts;  // NW rows over wordTopicCount
  PackedCounts docCounts;   // ND rows over docTopicCount
  // Where every class's alpha is 0 outside its open topics and open rows
  // pay or are asked for (documentRows), each document's counts of its
  // open topics alone, and docCounts is the int counts themselves
  // (open_rows.h); otherwise not in use (row0 null).
  OpenRows openRows;
  // Each document's tokens outside its open topics, kept by a sweep whose
  // weights there are all +0.0 (open_topics.h).
  int* tokensOutside = nullptr;  // ND
};

struct FastBurninScratch {
  HostBlocks blocks;
  double* topicSums = nullptr;        // NT: one running sum per topic (alpha step)
  double* loglikTopicSums = nullptr;  // NT: the same for wordLoglik, which may run
                                      // beside the alpha step
  // The parts the fast joint alpha step runs in at once (1: one pass on
  // the calling thread), and where there are several: each document's
  // delta(d); each class's number of documents and each document's place
  // among its class's; and the digamma entries of the documents' open
  // topics by topic, topic t's column from columnStart[t] to
  // columnStart[t + 1] (every document for a shared topic, class c's for a
  // topic of block c, in ascending d).
  int parts = 1;
  double* documentDelta = nullptr;     // ND
  int* documentsOfClass = nullptr;     // NC
  int* documentRank = nullptr;         // ND
  int* columnStart = nullptr;          // NT + 1
  double* numeratorColumns = nullptr;  // columnStart[NT]
  // Under the joint rule's defined step only: the topics of each document
  // whose docTopicAlpha entry has ever been written (storedTopicWords(NT)
  // words of kStoredTopicBits a document), and a cache of
  // psi(n + prevAlpha[t]) for counts n below kCachedAlphaCounts, slot
  // (n*NT + t) mod kAlphaCacheSlots holding key n*NT + t + 1 (0: empty),
  // emptied at every call; one cache for each part.
  std::uint64_t* storedTopics = nullptr;   // ND*storedTopicWords(NT)
  std::uint64_t* alphaCacheKey = nullptr;  // parts * kAlphaCacheSlots
  double* alphaCachePsi = nullptr;         // parts * kAlphaCacheSlots
};

// The sweep's scratch: the counts packed or in open rows as the shape and
// the options allow, the tokens in visiting order.
void setUpFastSweepScratch(SamplerState& s);
// The burn-in steps' scratch; the joint alpha step's parts from the
// options' burninThreads (0: as many as the processors and the documents
// make worth it).
void setUpFastBurninScratch(SamplerState& s);

}  // namespace velmora
