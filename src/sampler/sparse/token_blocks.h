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
//
// A process of a run spread over several holds the tokens of the shards it
// samples alone: the blocks' tokens, words and groups are those shards',
// in the same order, and the other shards' blocks are empty; the shards,
// slices and documents' order are every shard's.
#pragma once

#include "sampler/sparse/corpus_view.h"

namespace velmora {

struct TokenBlocks {
  int P = 0;
  unsigned char* shardHeld = nullptr;  // P: 1 where the shard's tokens are held (null: every shard)
  int* docShard = nullptr;   // ND: contiguous ranges of documents, of about equal tokens
  int* wordSlice = nullptr;  // NW: the most frequent words spread first, each to the lightest slice
  int* docOrder = nullptr;   // ND: the documents by shard, then class, then index: each block's order
  // The tokens held, in sampling order, block after block (block b =
  // shard * P + slice).
  int tokens = 0;        // ntokens where every shard is held
  int* token = nullptr;  // tokens: the corpus's index of each token
  int* word = nullptr;   // tokens
  // Groups: the consecutive tokens of one document within one block.
  int groups = 0;
  int* groupDoc = nullptr;         // groups
  int* groupBegin = nullptr;       // groups + 1: group g's tokens are [groupBegin[g], groupBegin[g + 1])
  int* blockGroupBegin = nullptr;  // P*P + 1: block b's groups are [blockGroupBegin[b], blockGroupBegin[b + 1])
};

// The partitions of corpus into P shards and P slices (P >= 1), with the
// tokens of the shards where shardHeld (P entries) is not 0, or of every
// shard where it is null.
TokenBlocks arrangeTokenBlocks(const CorpusView& corpus, int P,
                               const unsigned char* shardHeld = nullptr);
void releaseTokenBlocks(TokenBlocks& blocks);

// The corpus's index of each token of the shards where shards (P entries)
// is not 0, in the blocks' order (shard after shard, each one's blocks one
// after another), whether or not the blocks hold them: count entries, the
// caller's to release with releaseHostArray. One pass over the corpus.
int* shardTokensInBlockOrder(const CorpusView& corpus, const TokenBlocks& blocks,
                             const unsigned char* shards, int& count);

// Whether the blocks hold document d's tokens.
inline bool holdsDocumentOf(const TokenBlocks& blocks, int d) {
  return blocks.shardHeld == nullptr || blocks.shardHeld[blocks.docShard[d]] != 0;
}

// The first of a shard's held tokens and the end of them (begin == end for
// a shard not held).
inline int shardTokensBegin(const TokenBlocks& blocks, int shard) {
  return blocks.groupBegin[blocks.blockGroupBegin[shard * blocks.P]];
}
inline int shardTokensEnd(const TokenBlocks& blocks, int shard) {
  return blocks.groupBegin[blocks.blockGroupBegin[(shard + 1) * blocks.P]];
}

// The words slice by slice, each slice's in ascending order (NW entries,
// the caller's to release with releaseHostArray).
int* wordsInSliceOrder(const TokenBlocks& blocks, int NW);

// The block shard i samples in round r.
inline int blockOfRound(const TokenBlocks& blocks, int shard, int round) {
  return shard * blocks.P + (shard + round) % blocks.P;
}

}  // namespace velmora
