// Prefetching of the count rows of a later visit: the visiting order is
// known in advance. Prefetching changes no result.
#pragma once

#include "sampler/fast/packed_counts.h"

namespace velmora {

constexpr int kRowLookahead = 2;
constexpr int kCacheLine = 64;

inline void prefetchBytes(const void* start, int bytes) {
  const char* first = static_cast<const char*>(start);
  const int lastByte = bytes - 1;
  for (int offset = 0; offset < lastByte; offset += kCacheLine)
    __builtin_prefetch(first + offset, 1);
  __builtin_prefetch(first + lastByte, 1);
}

template <typename Count>
inline void prefetchRow(const PackedCounts& packed, int r) {
  prefetchBytes(packedRow<Count>(packed, r), packed.NT * static_cast<int>(sizeof(Count)));
}

}  // namespace velmora
