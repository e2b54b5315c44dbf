// The tokens grouped by a key (their word, their document): a stable
// counting sort, so that each key's tokens keep their order.
#pragma once

namespace velmora {

struct TokensByKey {
  int* start = nullptr;  // keys + 1: key k's tokens are order[start[k]] .. order[start[k + 1] - 1]
  int* order = nullptr;  // the items
};

// items[0..count-1] grouped by keyOfItem[0..count-1], each in 0..keys-1.
TokensByKey groupByKey(const int* items, int count, const int* keyOfItem, int keys);
// The tokens 0..ntokens-1 grouped by tokenKey.
TokensByKey tokensByKey(int ntokens, const int* tokenKey, int keys);
void releaseTokensByKey(TokensByKey& grouped);

}  // namespace velmora
