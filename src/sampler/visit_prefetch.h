// Prefetching of the count rows of a later visit: the visiting order is
// known in advance. Prefetching changes no result.
#pragma once

#include "sampler/sampler_state.h"

namespace velmora {

constexpr int kRowLookahead = 2;
constexpr int kCacheLine = 64;

inline void prefetchRow(const void* row, int bytes) {
  const char* start = static_cast<const char*>(row);
  const int lastByte = bytes - 1;
  for (int offset = 0; offset < lastByte; offset += kCacheLine)
    __builtin_prefetch(start + offset, 1);
  __builtin_prefetch(start + lastByte, 1);
}

// The word row and the document row of visit l, the latter in the counts
// the sweep works on.
template <typename DocCount>
inline void prefetchRows(const SamplerState& s, const DocCount* docCounts, int l) {
  const int NT = s.NT;
  prefetchRow(s.wordTopicCount + s.visitWord[l] * NT, NT * static_cast<int>(sizeof(int)));
  prefetchRow(docCounts + s.visitDoc[l] * NT, NT * static_cast<int>(sizeof(DocCount)));
}

}  // namespace velmora
