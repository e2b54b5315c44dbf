// The word bucket of one visit: each used entry of the word's row weighed
// n_wt * coefficient[t] into score, summed in four lanes (lane j takes the
// places 4i + j of the whole groups of four, lane 0 the rest too, and the
// lanes are added as (0 + 1) + (2 + 3)). The row still counts the visited
// token at its old topic: its place is found on the way and its weight is
// then lowered by one count. A portable form and, where the processor has
// it, an AVX2 form for 32-bit entries; both perform the same operations
// in the same order, so they give the same bits.
#pragma once

namespace velmora {

struct WordBucket {
  double mass;   // the sum of the scores, the token's own count taken out
  int used;      // the places in use
  int oldPlace;  // the old topic's place
};

template <typename Entry>
using WordBucketFunction = WordBucket (*)(const Entry* entry, int places, int topicBits,
                                          const double* coefficient, int oldTopic, double* score);

// The AVX2 form where avx2 is true and it exists for Entry, else the
// portable one.
template <typename Entry>
WordBucketFunction<Entry> wordBucketFor(bool avx2);

}  // namespace velmora
