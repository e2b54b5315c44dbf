// The partitions of a partitioned sweep: every token in exactly one block,
// the blocks of a round disjoint in documents and words, documents and
// words spread evenly, groups as the samplers read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "sampler/sparse/host_arrays.h"
#include "sampler/sparse/token_blocks.h"
#include "sparse/sparse_test_corpus.h"

namespace velmora {
namespace {

class TokenBlocksTest : public ::testing::TestWithParam<int> {
 protected:
  StandaloneHost host_{nullptr};
  ScopedHost scoped_{host_.host()};
};

int tokensOfBlock(const TokenBlocks& b, int block) {
  return b.groupBegin[b.blockGroupBegin[block + 1]] - b.groupBegin[b.blockGroupBegin[block]];
}

TEST_P(TokenBlocksTest, HoldEveryTokenOnceInBlocksThatARoundKeepsApart) {
  const int P = GetParam();
  Corpus corpus;
  FitConfig config;
  smallRealisticCorpus(6, 3, 2, corpus, config);
  ViewedCorpus viewed(corpus, config.classTopics);
  const CorpusView& view = viewed.view;
  TokenBlocks b = arrangeTokenBlocks(view, P);

  std::vector<int> seen(view.ntokens, 0);
  for (int block = 0; block < P * P; ++block) {
    const int shard = block / P, slice = block % P;
    int previousRank = -1;
    for (int g = b.blockGroupBegin[block]; g < b.blockGroupBegin[block + 1]; ++g) {
      const int d = b.groupDoc[g];
      EXPECT_EQ(b.docShard[d], shard);
      // Documents by class, then by index, each once in the block.
      const int rank = view.docClass[d] * view.ND + d;
      EXPECT_GT(rank, previousRank) << "block " << block << " group " << g;
      previousRank = rank;
      EXPECT_LT(b.groupBegin[g], b.groupBegin[g + 1]) << "empty group";
      for (int k = b.groupBegin[g]; k < b.groupBegin[g + 1]; ++k) {
        const int j = b.token[k];
        seen[j] += 1;
        EXPECT_EQ(view.tokenDoc[j], d);
        EXPECT_EQ(b.word[k], view.tokenWord[j]);
        EXPECT_EQ(b.wordSlice[b.word[k]], slice);
        if (k > b.groupBegin[g]) {
          EXPECT_GT(j, b.token[k - 1]) << "the corpus's order within a group";
        }
      }
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), view.ntokens);
  EXPECT_EQ(b.groupBegin[b.groups], view.ntokens);

  // Over the P rounds each shard takes each slice once.
  for (int shard = 0; shard < P; ++shard) {
    std::set<int> blocks;
    for (int round = 0; round < P; ++round) blocks.insert(blockOfRound(b, shard, round) % P);
    EXPECT_EQ(static_cast<int>(blocks.size()), P);
  }

  // Shards are ranges of documents, none more than its longest document
  // over an even share; slices no more than the most frequent word over.
  std::vector<int> docLength(view.ND), frequency(view.NW);
  for (int j = 0; j < view.ntokens; ++j) {
    docLength[view.tokenDoc[j]] += 1;
    frequency[view.tokenWord[j]] += 1;
  }
  std::vector<long long> shardTokens(P), sliceTokens(P);
  for (int d = 0; d < view.ND; ++d) {
    if (d > 0) {
      EXPECT_GE(b.docShard[d], b.docShard[d - 1]);
    }
    shardTokens[b.docShard[d]] += docLength[d];
  }
  for (int w = 0; w < view.NW; ++w) sliceTokens[b.wordSlice[w]] += frequency[w];
  const long long share = view.ntokens / P + 1;
  const int longest = *std::max_element(docLength.begin(), docLength.end());
  const int mostFrequent = *std::max_element(frequency.begin(), frequency.end());
  for (int k = 0; k < P; ++k) {
    EXPECT_LE(shardTokens[k], share + longest) << "shard " << k;
    EXPECT_LE(sliceTokens[k], share + mostFrequent) << "slice " << k;
  }
  // The documents in each block's order: by shard, class and index.
  for (int k = 1; k < view.ND; ++k) {
    const int a = b.docOrder[k - 1], c = b.docOrder[k];
    const auto key = [&](int d) { return (static_cast<long long>(b.docShard[d]) * view.NC + view.docClass[d]) * view.ND + d; };
    EXPECT_LT(key(a), key(c)) << "place " << k;
  }
  long long blockTokens = 0;
  for (int block = 0; block < P * P; ++block) blockTokens += tokensOfBlock(b, block);
  EXPECT_EQ(blockTokens, view.ntokens);
  releaseTokenBlocks(b);
}

INSTANTIATE_TEST_SUITE_P(Partitions, TokenBlocksTest, ::testing::Values(1, 3, 16, 40),
                         [](const ::testing::TestParamInfo<int>& partitions) {
                           return "P" + std::to_string(partitions.param);
                         });

// A process of a spread run holds some shards' tokens: its blocks are the
// whole arrangement's blocks of those shards, in the same order, and the
// others' are empty; any one shard's tokens come out in the same order
// whether or not they are held.
TEST_P(TokenBlocksTest, HeldShardsKeepTheirBlocksOfTheWholeArrangement) {
  const int P = GetParam();
  Corpus corpus;
  FitConfig config;
  smallRealisticCorpus(6, 3, 2, corpus, config);
  ViewedCorpus viewed(corpus, config.classTopics);
  const CorpusView& view = viewed.view;
  TokenBlocks whole = arrangeTokenBlocks(view, P);
  // Every other shard from the second, and a range from the first.
  std::vector<std::vector<unsigned char>> helds;
  helds.emplace_back(P, 0);
  helds.emplace_back(P, 0);
  for (int shard = 0; shard < P; ++shard) {
    helds[0][shard] = shard % 2 == 1;
    helds[1][shard] = shard < (P + 1) / 2;
  }
  for (const std::vector<unsigned char>& held : helds) {
    TokenBlocks part = arrangeTokenBlocks(view, P, held.data());
    std::vector<int> expectedToken, expectedWord;
    for (int shard = 0; shard < P; ++shard) {
      for (int k = shardTokensBegin(whole, shard); k < shardTokensEnd(whole, shard); ++k) {
        if (held[shard] == 0) continue;
        expectedToken.push_back(whole.token[k]);
        expectedWord.push_back(whole.word[k]);
      }
      EXPECT_EQ(shardTokensEnd(part, shard) - shardTokensBegin(part, shard),
                held[shard] != 0 ? shardTokensEnd(whole, shard) - shardTokensBegin(whole, shard) : 0)
          << "shard " << shard;
      for (int block = shard * P; block < (shard + 1) * P; ++block) {
        ASSERT_EQ(part.blockGroupBegin[block + 1] - part.blockGroupBegin[block],
                  held[shard] != 0 ? whole.blockGroupBegin[block + 1] - whole.blockGroupBegin[block] : 0);
        for (int g = 0; g < part.blockGroupBegin[block + 1] - part.blockGroupBegin[block]; ++g)
          EXPECT_EQ(part.groupDoc[part.blockGroupBegin[block] + g],
                    whole.groupDoc[whole.blockGroupBegin[block] + g]);
      }
    }
    ASSERT_EQ(part.tokens, static_cast<int>(expectedToken.size()));
    EXPECT_EQ(std::vector<int>(part.token, part.token + part.tokens), expectedToken);
    EXPECT_EQ(std::vector<int>(part.word, part.word + part.tokens), expectedWord);
    EXPECT_EQ(part.groupBegin[part.groups], part.tokens);
    for (int d = 0; d < view.ND; ++d)
      EXPECT_EQ(holdsDocumentOf(part, d), held[whole.docShard[d]] != 0) << "document " << d;
    EXPECT_EQ(std::vector<int>(part.docOrder, part.docOrder + view.ND),
              std::vector<int>(whole.docOrder, whole.docOrder + view.ND));
    for (int shard = 0; shard < P; ++shard) {
      std::vector<unsigned char> one(P, 0);
      one[shard] = 1;
      int count = -1;
      int* token = shardTokensInBlockOrder(view, part, one.data(), count);
      EXPECT_EQ(std::vector<int>(token, token + count),
                std::vector<int>(whole.token + shardTokensBegin(whole, shard),
                                 whole.token + shardTokensEnd(whole, shard)))
          << "shard " << shard;
      releaseHostArray(token);
    }
    int count = -1;
    int* token = shardTokensInBlockOrder(view, whole, held.data(), count);
    EXPECT_EQ(std::vector<int>(token, token + count), expectedToken) << "the held shards at once";
    releaseHostArray(token);
    releaseTokenBlocks(part);
  }
  releaseTokenBlocks(whole);
}

TEST_F(TokenBlocksTest, SliceOrderListsEachSlicesWordsInAscendingOrder) {
  Corpus corpus;
  FitConfig config;
  smallRealisticCorpus(6, 0, 2, corpus, config);
  ViewedCorpus viewed(corpus, config.classTopics);
  TokenBlocks b = arrangeTokenBlocks(viewed.view, 5);
  int* order = wordsInSliceOrder(b, corpus.NW);
  for (int k = 1; k < corpus.NW; ++k) {
    const int before = order[k - 1], now = order[k];
    EXPECT_TRUE(b.wordSlice[before] < b.wordSlice[now] ||
                (b.wordSlice[before] == b.wordSlice[now] && before < now));
  }
  releaseHostArray(order);
  releaseTokenBlocks(b);
}

}  // namespace
}  // namespace velmora
