// Prefetching of the count rows of a later visit: the visiting order is
// known in advance. Prefetching changes no result.
#pragma once

#include "sampler/sampler_state.h"

namespace velmora {

constexpr int kRowLookahead = 2;
constexpr int kCacheLine = 64;

inline void prefetchRows(const SamplerState& s, int l) {
  const int NT = s.NT;
  const char* wordRow = reinterpret_cast<const char*>(s.wordTopicCount + s.visitWord[l] * NT);
  const char* docRow = reinterpret_cast<const char*>(s.docTopicCount + s.visitDoc[l] * NT);
  const int lastByte = NT * static_cast<int>(sizeof(int)) - 1;
  for (int offset = 0; offset < lastByte; offset += kCacheLine) {
    __builtin_prefetch(wordRow + offset, 1);
    __builtin_prefetch(docRow + offset, 1);
  }
  __builtin_prefetch(wordRow + lastByte, 1);
  __builtin_prefetch(docRow + lastByte, 1);
}

}  // namespace velmora
