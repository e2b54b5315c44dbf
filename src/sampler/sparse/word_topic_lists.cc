#include "sampler/sparse/word_topic_lists.h"

#include <algorithm>
#include <functional>

#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/tokens_by_key.h"

namespace velmora {
namespace {

int bitsFor(long long largest) {
  int bits = 1;
  while ((largest >> bits) != 0) ++bits;
  return bits;
}

// Word by word: the counts of its tokens' topics in a dense row, then
// its non-zero entries, largest first.
template <typename Entry>
void fillRows(const WordTopicLists& lists, int NW, int NT, int ntokens, const int* tokenWord,
              const int* tokenTopic) {
  TokensByKey byWord = groupByKey(ntokens, tokenWord, NW);
  int* dense = allocateHostArray<int>(NT);
  for (int w = 0; w < NW; ++w) {
    Entry* row = wordRow<Entry>(lists, w);
    int used = 0;
    for (int k = byWord.start[w]; k < byWord.start[w + 1]; ++k) {
      const int t = tokenTopic[byWord.order[k]];
      if (dense[t]++ == 0) row[used++] = static_cast<Entry>(t);
    }
    for (int k = 0; k < used; ++k) {
      const int t = static_cast<int>(row[k]);
      row[k] = (static_cast<Entry>(dense[t]) << lists.topicBits) | static_cast<Entry>(t);
      dense[t] = 0;
    }
    std::sort(row, row + used, std::greater<Entry>());
  }
  releaseHostArray(dense);
  releaseTokensByKey(byWord);
}

}  // namespace

WordTopicLists buildWordTopicLists(int NW, int NT, int ntokens, const int* tokenWord,
                                   const int* tokenTopic, const int* storageOrder) {
  WordTopicLists lists;
  lists.topicBits = bitsFor(NT - 1);
  lists.row = allocateHostArray<WordPlaces>(NW);
  for (int j = 0; j < ntokens; ++j) lists.row[tokenWord[j]].places += 1;
  int largest = 0;
  for (int w = 0; w < NW; ++w) largest = std::max(largest, lists.row[w].places);
  lists.wide = lists.topicBits + bitsFor(largest) > 32;
  for (int k = 0; k < NW; ++k) {
    WordPlaces& row = lists.row[storageOrder[k]];
    row.start = lists.totalPlaces;
    row.places = std::min(row.places, NT);
    lists.totalPlaces += row.places;
  }
  if (lists.wide) {
    lists.entries = allocateHostArray<std::uint64_t>(lists.totalPlaces);
    fillRows<std::uint64_t>(lists, NW, NT, ntokens, tokenWord, tokenTopic);
  } else {
    lists.entries = allocateHostArray<std::uint32_t>(lists.totalPlaces);
    fillRows<std::uint32_t>(lists, NW, NT, ntokens, tokenWord, tokenTopic);
  }
  return lists;
}

void releaseWordTopicLists(WordTopicLists& lists) {
  releaseHostArray(lists.row);
  if (lists.entries != nullptr) hostFree(lists.entries);
  lists = WordTopicLists{};
}

}  // namespace velmora
