// Items grouped by a key (tokens by their word or document, documents by
// their class): a stable counting sort, so that each key's items keep
// their order. It needs no more than the sorted items and one place a key.
#pragma once

#include "sampler/sparse/host_arrays.h"

namespace velmora {

// itemAt(0 .. count-1) sorted by keyOf(item), each in 0..keys-1, into
// sorted; start (keys + 1 entries) then holds each key's first place and
// start[keys] = count.
template <typename ItemAt, typename KeyOf>
void sortByKey(int count, int keys, ItemAt itemAt, KeyOf keyOf, int* sorted, int* start) {
  for (int key = 0; key <= keys; ++key) start[key] = 0;
  for (int k = 0; k < count; ++k) start[keyOf(itemAt(k)) + 1] += 1;
  for (int key = 0; key < keys; ++key) start[key + 1] += start[key];
  // start[key] runs on through the key's places, which leaves it at the
  // next key's first place; shifted back by one key it is the first again.
  for (int k = 0; k < count; ++k) {
    const int item = itemAt(k);
    sorted[start[keyOf(item)]++] = item;
  }
  for (int key = keys; key > 0; --key) start[key] = start[key - 1];
  start[0] = 0;
}

// The same where the places of the keys are not wanted.
template <typename ItemAt, typename KeyOf>
void sortByKey(int count, int keys, ItemAt itemAt, KeyOf keyOf, int* sorted) {
  int* start = allocateHostArray<int>(static_cast<long long>(keys) + 1);
  sortByKey(count, keys, itemAt, keyOf, sorted, start);
  releaseHostArray(start);
}

struct TokensByKey {
  int* start = nullptr;  // keys + 1: key k's items are order[start[k]] .. order[start[k + 1] - 1]
  int* order = nullptr;  // the items
};

// The items 0 .. count-1 grouped by keyOfItem (count entries, each in
// 0..keys-1).
inline TokensByKey groupByKey(int count, const int* keyOfItem, int keys) {
  TokensByKey grouped;
  grouped.start = allocateHostArray<int>(static_cast<long long>(keys) + 1);
  grouped.order = allocateHostArray<int>(count);
  sortByKey(count, keys, [](int k) { return k; }, [keyOfItem](int item) { return keyOfItem[item]; },
            grouped.order, grouped.start);
  return grouped;
}

inline void releaseTokensByKey(TokensByKey& grouped) {
  releaseHostArray(grouped.start);
  releaseHostArray(grouped.order);
}

}  // namespace velmora
