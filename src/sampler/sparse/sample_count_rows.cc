#include "sampler/sparse/sample_count_rows.h"

#include <cstddef>

namespace velmora {
namespace {

// The tokens by key (ascending), and within a key by topic (ascending):
// a counting sort by topic, then a stable one by key.
int* tokensByKeyAndTopic(HostBlocks& scratch, const CorpusView& corpus, int NT, int keys,
                         const int* keyOf, const int* tokenTopic) {
  const int n = corpus.ntokens;
  int* byTopic = scratch.allocate<int>(n);
  int* byKey = scratch.allocate<int>(n);
  int* start = scratch.allocate<int>(static_cast<long long>(NT > keys ? NT : keys) + 1);
  for (int j = 0; j < n; ++j) start[tokenTopic[j] + 1] += 1;
  for (int t = 0; t < NT; ++t) start[t + 1] += start[t];
  for (int j = 0; j < n; ++j) byTopic[start[tokenTopic[j]]++] = j;
  for (int i = 0; i <= (NT > keys ? NT : keys); ++i) start[i] = 0;
  for (int j = 0; j < n; ++j) start[keyOf[j] + 1] += 1;
  for (int k = 0; k < keys; ++k) start[k + 1] += start[k];
  for (int i = 0; i < n; ++i) byKey[start[keyOf[byTopic[i]]]++] = byTopic[i];
  return byKey;
}

// Rows of (topic, count) from the tokens in that order.
void tallyRows(HostBlocks& blocks, const CorpusView& corpus, int NT, int keys, const int* keyOf,
               const int* tokenTopic, int*& rowStart, CountEntry*& entry) {
  HostBlocks scratch;
  const int* order = tokensByKeyAndTopic(scratch, corpus, NT, keys, keyOf, tokenTopic);
  rowStart = blocks.allocate<int>(static_cast<long long>(keys) + 1);
  int entries = 0;
  for (int i = 0; i < corpus.ntokens; ++i) {
    const int j = order[i];
    if (i == 0 || keyOf[order[i - 1]] != keyOf[j] || tokenTopic[order[i - 1]] != tokenTopic[j])
      ++entries;
  }
  entry = blocks.allocate<CountEntry>(entries);
  int at = -1;
  for (int i = 0; i < corpus.ntokens; ++i) {
    const int j = order[i];
    if (i == 0 || keyOf[order[i - 1]] != keyOf[j] || tokenTopic[order[i - 1]] != tokenTopic[j]) {
      entry[++at] = CountEntry{tokenTopic[j], 0};
      rowStart[keyOf[j] + 1] = at + 1;
    }
    entry[at].count += 1;
  }
  // Rows without tokens end where the row before them ends.
  for (int k = 0; k < keys; ++k)
    if (rowStart[k + 1] < rowStart[k]) rowStart[k + 1] = rowStart[k];
  scratch.release();
}

}  // namespace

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
