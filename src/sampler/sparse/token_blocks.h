// The partitions of a partitioned sweep: the documents split into P shards
// and the vocabulary into P slices. Block (i, j) holds shard i's tokens
// whose words lie in slice j. In round r shard i samples block
// (i, (i + r) mod P), so the P blocks of a round share no word and no
// document: their word rows and document rows are their own, and only the
// topic totals are shared. The partitions depend on the corpus and P
// alone.
//
// Within a block the tokens come document by document (a group), the
// documents of a shard ordered by class and then by index, so that the
// class changes as seldom as it can; within a group they keep the corpus's
// order.
#pragma once

#include "sampler/sparse/corpus_view.h"

namespace velmora {

struct TokenBlocks {
  int P = 0;
  int* docShard = nullptr;   // ND: contiguous ranges of documents, of about equal tokens
  int* wordSlice = nullptr;  // NW: the most frequent words spread first, each to the lightest slice
  int* docOrder = nullptr;   // ND: the documents by shard, then class, then index: each block's order
  // The tokens in sampling order, block after block (block b = shard * P + slice).
  int* token = nullptr;  // ntokens: the corpus's index of each token
  int* word = nullptr;   // ntokens
  // Groups: the consecutive tokens of one document within one block.
  int groups = 0;
  int* groupDoc = nullptr;         // groups
  int* groupBegin = nullptr;       // groups + 1: group g's tokens are [groupBegin[g], groupBegin[g + 1])
  int* blockGroupBegin = nullptr;  // P*P + 1: block b's groups are [blockGroupBegin[b], blockGroupBegin[b + 1])
};

// The partitions of corpus into P shards and P slices (P >= 1).
TokenBlocks arrangeTokenBlocks(const CorpusView& corpus, int P);
void releaseTokenBlocks(TokenBlocks& blocks);

// The words slice by slice, each slice's in ascending order (NW entries,
// the caller's to release with releaseHostArray).
int* wordsInSliceOrder(const TokenBlocks& blocks, int NW);

// The block shard i samples in round r.
inline int blockOfRound(const TokenBlocks& blocks, int shard, int round) {
  return shard * blocks.P + (shard + round) % blocks.P;
}

}  // namespace velmora
