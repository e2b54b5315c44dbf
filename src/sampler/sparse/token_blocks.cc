/*
 * Builds the block layout in which a partitioned sweep visits its tokens. Each document gets a
 * shard by the tokens before it and each word a slice by greedy balancing, both counted over the
 * whole corpus, so processes holding different shards still agree on the partitions. Stable
 * counting sorts, the least significant key first, then rank the documents and order the held
 * tokens, and a final scan marks groups and block bounds. The order of these steps matters, since
 * ranking reads the shards, token order reads ranks and slices, and grouping reads the finished
 * token order.
 */
#include "sampler/sparse/token_blocks.h"

#include <algorithm>

#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/tokens_by_key.h"

namespace velmora {
namespace {

// Shard boundaries where the running count of tokens, documents in index
// order, passes each multiple of ntokens / P.
void splitDocuments(const CorpusView& corpus, const int* docLength, TokenBlocks& blocks) {
  long long before = 0;
  for (int d = 0; d < corpus.ND; ++d) {
    // With 10 tokens, P = 2 and lengths 4, 3, 3, the tokens before each document are 0, 4, 7,
    // giving shards 0, 0, 1. The product is taken in 64 bits because tokens times P can pass the
    // range of int.
    const long long shard = before * blocks.P / corpus.ntokens;
    // Empty documents after the last token have before == ntokens, which gives shard P; the cap
    // keeps them in P - 1.
    blocks.docShard[d] = static_cast<int>(std::min<long long>(shard, blocks.P - 1));
    before += docLength[d];
  }
}

struct SliceLoad {
  long long tokens;
  int slice;
};

// The lightest slice first; ties to the lower slice.
bool heavier(const SliceLoad& a, const SliceLoad& b) {
  // The standard heap keeps its greatest element in front, so the comparison is turned round to
  // bring the lightest there. The tie on slice makes the order total, and so the assignment
  // reproducible.
  return a.tokens != b.tokens ? a.tokens > b.tokens : a.slice > b.slice;
}

// Words by descending frequency (ties by index), each to the slice with
// the fewest tokens so far.
void splitVocabulary(const CorpusView& corpus, TokenBlocks& blocks) {
  int* frequency = allocateHostArray<int>(corpus.NW);
  int* byFrequency = allocateHostArray<int>(corpus.NW);
  // The counts need the array to come zeroed from allocateHostArray.
  for (int j = 0; j < corpus.ntokens; ++j) frequency[corpus.tokenWord[j]] += 1;
  for (int w = 0; w < corpus.NW; ++w) byFrequency[w] = w;
  std::sort(byFrequency, byFrequency + corpus.NW, [frequency](int a, int b) {
    return frequency[a] != frequency[b] ? frequency[a] > frequency[b] : a < b;
  });
  SliceLoad* load = allocateHostArray<SliceLoad>(blocks.P);
  for (int k = 0; k < blocks.P; ++k) load[k] = {0, k};
  std::make_heap(load, load + blocks.P, heavier);
  // Frequencies 5, 4, 3, 3 over two slices go to slices 0, 1, 1, 0, for loads of 8 and 7. Words
  // that never occur come last and leave the loads unchanged, so they all land in one slice.
  for (int k = 0; k < corpus.NW; ++k) {
    const int w = byFrequency[k];
    // pop_heap moves the lightest slice to the last place, where its load can change without
    // breaking the heap of the others; push_heap then takes it back in.
    std::pop_heap(load, load + blocks.P, heavier);
    blocks.wordSlice[w] = load[blocks.P - 1].slice;
    load[blocks.P - 1].tokens += frequency[w];
    std::push_heap(load, load + blocks.P, heavier);
  }
  releaseHostArray(load);
  releaseHostArray(byFrequency);
  releaseHostArray(frequency);
}

// The documents in the order of shards, classes within a shard, and
// indices within a class, and each document's place in that order.
void rankDocuments(const CorpusView& corpus, TokenBlocks& blocks, int* docRank) {
  int* byClass = allocateHostArray<int>(corpus.ND);
  // Sorting by class first and by shard second gives shard, class, index, because the second sort
  // is stable and keeps the class order within each shard.
  sortByKey(corpus.ND, corpus.NC, [](int d) { return d; }, [&corpus](int d) { return corpus.docClass[d]; },
            byClass);
  sortByKey(corpus.ND, blocks.P, [byClass](int k) { return byClass[k]; },
            [&blocks](int d) { return blocks.docShard[d]; }, blocks.docOrder);
  for (int k = 0; k < corpus.ND; ++k) docRank[blocks.docOrder[k]] = k;
  releaseHostArray(byClass);
}

// Blocks are numbered shard by shard: with P = 3, shard 1 and slice 2 give block 5. A shard's
// blocks are therefore consecutive.
int blockOfToken(const CorpusView& corpus, const TokenBlocks& blocks, int j) {
  return blocks.docShard[corpus.tokenDoc[j]] * blocks.P + blocks.wordSlice[corpus.tokenWord[j]];
}

// The tokens itemAt(0 .. count-1), in the corpus's order, ordered by
// block, then by their document's rank, then by their index, into ordered.
template <typename ItemAt>
void orderTokens(const CorpusView& corpus, const TokenBlocks& blocks, const int* docRank, int count,
                 ItemAt itemAt, int* ordered) {
  int* byDocument = allocateHostArray<int>(count);
  // Items must come in ascending corpus order, since stability alone keeps the tokens of one
  // document in that order through both sorts.
  sortByKey(count, corpus.ND, itemAt, [&corpus, docRank](int j) { return docRank[corpus.tokenDoc[j]]; },
            byDocument);
  sortByKey(count, blocks.P * blocks.P, [byDocument](int k) { return byDocument[k]; },
            [&corpus, &blocks](int j) { return blockOfToken(corpus, blocks, j); }, ordered);
  releaseHostArray(byDocument);
}

// The corpus's indices of the tokens whose documents' shards are held,
// ascending.
int* tokensOfShards(const CorpusView& corpus, const TokenBlocks& blocks, const unsigned char* shardHeld,
                    int& count) {
  count = 0;
  // A first pass counts so that the array can be allocated at its exact size; the second must
  // apply the same test to fill it.
  for (int j = 0; j < corpus.ntokens; ++j) count += shardHeld[blocks.docShard[corpus.tokenDoc[j]]] != 0;
  int* tokens = allocateHostArray<int>(count);
  int k = 0;
  for (int j = 0; j < corpus.ntokens; ++j)
    if (shardHeld[blocks.docShard[corpus.tokenDoc[j]]] != 0) tokens[k++] = j;
  return tokens;
}

// The held tokens in the blocks' order, and their words.
void orderHeldTokens(const CorpusView& corpus, TokenBlocks& blocks, const int* docRank,
                     const unsigned char* shardHeld) {
  if (shardHeld == nullptr) {
    blocks.tokens = corpus.ntokens;
    blocks.token = allocateHostArray<int>(blocks.tokens);
    orderTokens(corpus, blocks, docRank, blocks.tokens, [](int j) { return j; }, blocks.token);
  } else {
    // This call also sets blocks.tokens through its reference parameter, so it has to precede the
    // allocation below.
    int* held = tokensOfShards(corpus, blocks, shardHeld, blocks.tokens);
    blocks.token = allocateHostArray<int>(blocks.tokens);
    orderTokens(corpus, blocks, docRank, blocks.tokens, [held](int k) { return held[k]; },
                blocks.token);
    releaseHostArray(held);
  }
  blocks.word = allocateHostArray<int>(blocks.tokens);
  for (int k = 0; k < blocks.tokens; ++k) blocks.word[k] = corpus.tokenWord[blocks.token[k]];
}

// The block is compared as well as the document, because one document can end a block and begin
// the next, as when it is alone in its shard; its tokens there are two groups.
bool startsGroup(const CorpusView& corpus, const TokenBlocks& blocks, int k) {
  if (k == 0) return true;
  const int j = blocks.token[k];
  const int previous = blocks.token[k - 1];
  return corpus.tokenDoc[j] != corpus.tokenDoc[previous] ||
         blockOfToken(corpus, blocks, j) != blockOfToken(corpus, blocks, previous);
}

void formGroups(const CorpusView& corpus, TokenBlocks& blocks) {
  const int n = blocks.tokens;
  blocks.groups = 0;
  for (int k = 0; k < n; ++k) blocks.groups += startsGroup(corpus, blocks, k);
  blocks.groupDoc = allocateHostArray<int>(blocks.groups);
  blocks.groupBegin = allocateHostArray<int>(static_cast<long long>(blocks.groups) + 1);
  const int blockCount = blocks.P * blocks.P;
  blocks.blockGroupBegin = allocateHostArray<int>(static_cast<long long>(blockCount) + 1);
  int g = 0;
  for (int k = 0; k < n; ++k) {
    if (!startsGroup(corpus, blocks, k)) continue;
    blocks.groupDoc[g] = corpus.tokenDoc[blocks.token[k]];
    blocks.groupBegin[g] = k;
    // Counts go one place to the right, so that the running sum below turns them into first
    // places. Blocks with 2, 0, 1, 3 groups give 0, 2, 2, 3, 6, and the empty block has equal
    // bounds.
    blocks.blockGroupBegin[blockOfToken(corpus, blocks, blocks.token[k]) + 1] += 1;
    ++g;
  }
  // The closing entry ends the last group and also gives empty blocks at the end, which index
  // groupBegin[groups], a valid token position.
  blocks.groupBegin[blocks.groups] = n;
  for (int b = 0; b < blockCount; ++b) blocks.blockGroupBegin[b + 1] += blocks.blockGroupBegin[b];
}

}  // namespace

// The caller's shardHeld is copied as 0 or 1, so it need not outlive the call; a null one stays
// null and means every shard. The caller owns the arrays of the result and frees them with
// releaseTokenBlocks.
TokenBlocks arrangeTokenBlocks(const CorpusView& corpus, int P, const unsigned char* shardHeld) {
  TokenBlocks blocks;
  blocks.P = P;
  blocks.docShard = allocateHostArray<int>(corpus.ND);
  blocks.wordSlice = allocateHostArray<int>(corpus.NW);
  blocks.docOrder = allocateHostArray<int>(corpus.ND);
  if (shardHeld != nullptr) {
    blocks.shardHeld = allocateHostArray<unsigned char>(P);
    for (int shard = 0; shard < P; ++shard) blocks.shardHeld[shard] = shardHeld[shard] != 0 ? 1 : 0;
  }
  int* docLength = allocateHostArray<int>(corpus.ND);
  for (int j = 0; j < corpus.ntokens; ++j) docLength[corpus.tokenDoc[j]] += 1;
  splitDocuments(corpus, docLength, blocks);
  splitVocabulary(corpus, blocks);
  releaseHostArray(docLength);
  int* docRank = allocateHostArray<int>(corpus.ND);
  rankDocuments(corpus, blocks, docRank);
  orderHeldTokens(corpus, blocks, docRank, blocks.shardHeld);
  releaseHostArray(docRank);
  formGroups(corpus, blocks);
  return blocks;
}

// Rebuilds the document ranks from docOrder and uses the same two sorts as the blocks' own tokens,
// so for the same shards the sequence equals blocks.token. Here shards must not be null.
int* shardTokensInBlockOrder(const CorpusView& corpus, const TokenBlocks& blocks,
                             const unsigned char* shards, int& count) {
  int* docRank = allocateHostArray<int>(corpus.ND);
  for (int k = 0; k < corpus.ND; ++k) docRank[blocks.docOrder[k]] = k;
  int* tokens = tokensOfShards(corpus, blocks, shards, count);
  int* ordered = allocateHostArray<int>(count);
  orderTokens(corpus, blocks, docRank, count, [tokens](int k) { return tokens[k]; }, ordered);
  releaseHostArray(tokens);
  releaseHostArray(docRank);
  return ordered;
}

// The words enter the stable sort in ascending order, which is what keeps each slice's words
// ascending.
int* wordsInSliceOrder(const TokenBlocks& blocks, int NW) {
  int* order = allocateHostArray<int>(NW);
  sortByKey(NW, blocks.P, [](int w) { return w; }, [&blocks](int w) { return blocks.wordSlice[w]; }, order);
  return order;
}

// The struct holds plain pointers, so copies share the arrays and just one of them may be
// released. The reset clears the pointers and counts of the one passed in.
void releaseTokenBlocks(TokenBlocks& blocks) {
  releaseHostArray(blocks.shardHeld);
  releaseHostArray(blocks.docShard);
  releaseHostArray(blocks.wordSlice);
  releaseHostArray(blocks.docOrder);
  releaseHostArray(blocks.token);
  releaseHostArray(blocks.word);
  releaseHostArray(blocks.groupDoc);
  releaseHostArray(blocks.groupBegin);
  releaseHostArray(blocks.blockGroupBegin);
  blocks = TokenBlocks{};
}

}  // namespace velmora
