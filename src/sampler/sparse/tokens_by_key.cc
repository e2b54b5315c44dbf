/*
 * Groups items by key with a counting sort: keys are counted, summed into first places, and the
 * items dealt out in input order, so equal keys keep their order.
 */
#include "sampler/sparse/tokens_by_key.h"

#include "sampler/sparse/host_arrays.h"

namespace velmora {

// Keys are read by position, not by item: items[k] has key keyOfItem[k].
TokensByKey groupByKey(const int* items, int count, const int* keyOfItem, int keys) {
  TokensByKey grouped;
  grouped.start = allocateHostArray<int>(static_cast<long long>(keys) + 1);
  grouped.order = allocateHostArray<int>(count);
  int* next = allocateHostArray<int>(keys);
  for (int k = 0; k < count; ++k) grouped.start[keyOfItem[k] + 1] += 1;
  for (int key = 0; key < keys; ++key) {
    grouped.start[key + 1] += grouped.start[key];
    next[key] = grouped.start[key];
  }
  // A separate cursor per key advances here, so start keeps the first places.
  for (int k = 0; k < count; ++k) grouped.order[next[keyOfItem[k]]++] = items[k];
  releaseHostArray(next);
  return grouped;
}

TokensByKey tokensByKey(int ntokens, const int* tokenKey, int keys) {
  int* identity = allocateHostArray<int>(ntokens);
  for (int j = 0; j < ntokens; ++j) identity[j] = j;
  TokensByKey grouped = groupByKey(identity, ntokens, tokenKey, keys);
  releaseHostArray(identity);
  return grouped;
}

void releaseTokensByKey(TokensByKey& grouped) {
  releaseHostArray(grouped.start);
  releaseHostArray(grouped.order);
}

}  // namespace velmora
