#include "sampler/sparse/sample_count_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace velmora {
namespace {

// The tokens by key, in the corpus's order within a key (a counting
// sort): n entries, and each key's start in them.
int* tokensByKey(HostBlocks& scratch, const CorpusView& corpus, int keys, const int* keyOf,
                 int*& keyStart) {
  const int n = corpus.ntokens;
  keyStart = scratch.allocate<int>(static_cast<long long>(keys) + 1);
  for (int j = 0; j < n; ++j) keyStart[keyOf[j] + 1] += 1;
  for (int k = 0; k < keys; ++k) keyStart[k + 1] += keyStart[k];
  int* next = scratch.allocate<int>(keys);
  for (int k = 0; k < keys; ++k) next[k] = keyStart[k];
  int* byKey = scratch.allocate<int>(n);
  for (int j = 0; j < n; ++j) byKey[next[keyOf[j]]++] = j;
  return byKey;
}

// One row's topics, ascending, with their counts, from a table of NT
// counts that it leaves zero again; fill is false to count them only.
class RowTally {
 public:
  RowTally(HostBlocks& scratch, int NT)
      : count_(scratch.allocate<int>(NT)), touched_(scratch.allocate<int>(NT)) {}

  int tally(const int* tokens, int length, const int* tokenTopic, CountEntry* out) {
    int distinct = 0;
    for (int i = 0; i < length; ++i) {
      const int t = tokenTopic[tokens[i]];
      if (count_[t]++ == 0) touched_[distinct++] = t;
    }
    if (out != nullptr) std::sort(touched_, touched_ + distinct);
    for (int i = 0; i < distinct; ++i) {
      const int t = touched_[i];
      if (out != nullptr) out[i] = CountEntry{t, count_[t]};
      count_[t] = 0;
    }
    return distinct;
  }

 private:
  int* count_;
  int* touched_;
};

// Rows of (topic, count), topics ascending: the tokens grouped by key,
// each row's topics counted, in n ints of scratch beside the rows.
void tallyRows(HostBlocks& blocks, const CorpusView& corpus, int NT, int keys, const int* keyOf,
               const int* tokenTopic, int*& rowStart, CountEntry*& entry) {
  HostBlocks scratch;
  int* keyStart = nullptr;
  const int* byKey = tokensByKey(scratch, corpus, keys, keyOf, keyStart);
  RowTally row(scratch, NT);
  rowStart = blocks.allocate<int>(static_cast<long long>(keys) + 1);
  for (int k = 0; k < keys; ++k)
    rowStart[k + 1] = rowStart[k] + row.tally(byKey + keyStart[k], keyStart[k + 1] - keyStart[k],
                                              tokenTopic, nullptr);
  entry = blocks.allocate<CountEntry>(rowStart[keys]);
  for (int k = 0; k < keys; ++k)
    row.tally(byKey + keyStart[k], keyStart[k + 1] - keyStart[k], tokenTopic,
              entry + rowStart[k]);
  scratch.release();
}

// Rows of (topic, count) from lists of positive counts in any order: each
// list's positive entries (through entryAt), sorted by topic.
template <typename ListLength, typename EntryAt>
void copyRows(HostBlocks& blocks, int keys, ListLength length, EntryAt entryAt, int*& rowStart,
              CountEntry*& entry) {
  rowStart = blocks.allocate<int>(static_cast<long long>(keys) + 1);
  for (int k = 0; k < keys; ++k) {
    int positive = 0;
    for (int i = 0; i < length(k); ++i) positive += entryAt(k, i).count > 0;
    rowStart[k + 1] = rowStart[k] + positive;
  }
  entry = blocks.allocate<CountEntry>(rowStart[keys]);
  for (int k = 0; k < keys; ++k) {
    CountEntry* out = entry + rowStart[k];
    int filled = 0;
    for (int i = 0; i < length(k); ++i) {
      const CountEntry e = entryAt(k, i);
      if (e.count > 0) out[filled++] = e;
    }
    std::sort(out, out + filled, [](const CountEntry& a, const CountEntry& b) { return a.topic < b.topic; });
  }
}

template <typename Entry>
void copyWordRows(SampleCountRows& rows, const WordTopicLists& words, int NW) {
  copyRows(
      rows.blocks, NW, [&words](int w) { return words.row[w].places; },
      [&words](int w, int k) {
        const WordRow<Entry> row = wordRowOf<Entry>(words, w);
        return CountEntry{row.topicAt(k), row.countAt(k)};
      },
      rows.wordStart, rows.wordEntry);
}

}  // namespace

void copySampleCountRows(SampleCountRows& rows, const WordTopicLists& words,
                         const DocTopicLists& docs, int NW, int ND) {
  releaseGroup(rows);
  if (words.wide)
    copyWordRows<std::uint64_t>(rows, words, NW);
  else
    copyWordRows<std::uint32_t>(rows, words, NW);
  copyRows(
      rows.blocks, ND, [&docs](int d) { return docs.row[d].used; },
      [&docs](int d, int k) {
        const TopicCount e = docRow(docs, d)[k];
        return CountEntry{e.topic, e.count};
      },
      rows.docStart, rows.docEntry);
  rows.made = true;
}

void tallySampleCountRows(SampleCountRows& rows, const CorpusView& corpus, int NT,
                          const int* tokenTopic) {
  releaseGroup(rows);
  tallyRows(rows.blocks, corpus, NT, corpus.NW, corpus.tokenWord, tokenTopic, rows.wordStart,
            rows.wordEntry);
  tallyRows(rows.blocks, corpus, NT, corpus.ND, corpus.tokenDoc, tokenTopic, rows.docStart,
            rows.docEntry);
  rows.made = true;
}

}  // namespace velmora
