// The sparse sampler: SparseLDA's three buckets (Yao, Mimno and McCallum
// 2009) over the topic blocks. A token of document d, word w, class c
// takes topic t among c's open topics with weight
//   (n_wt + beta) (n_dt + a_ct) / (n_t + NW beta)
//     = beta a_ct / (n_t + NW beta)           the smoothing bucket: c's open topics
//     + beta n_dt / (n_t + NW beta)           the document bucket: d's non-zero topics
//     + n_wt (n_dt + a_ct) / (n_t + NW beta)  the word bucket: w's non-zero open topics
// (counts without the token), the conditional of the defined sweep; the
// first two masses are kept as counts change, the third is formed from the
// word's count-sorted list. Every class's alpha must be 0 outside its open
// topics and every token must lie among them; it then stays there.
//
// The sweep runs in the P rounds of the partitions (token_blocks.h): each
// block sees the topic totals of the round's start plus its own changes,
// which are merged after the round, so with P = 1 every visit sees the
// current counts and the sweep is exact in distribution. Each shard draws
// from its own stream (shard_stream.h) and the merge adds whole numbers,
// so the results depend on the corpus, the seed and P, never on the number
// of threads.
#pragma once

#include <cstdint>

#include "sampler/api/partition_exchange.h"
#include "sampler/sparse/corpus_view.h"
#include "sampler/sparse/doc_topic_lists.h"
#include "sampler/sparse/partitioned_topics.h"
#include "sampler/sparse/token_blocks.h"
#include "sampler/sparse/word_topic_lists.h"

namespace velmora {

struct SparseScratch;

struct SparseSampler {
  PartitionedTopics topics;
  WordTopicLists words;
  DocTopicLists docs;
  // The word bucket's AVX2 form, where the processor has it (the portable
  // form gives the same bits).
  bool avx2 = false;
  double* roundInverse = nullptr;     // NT: 1 / (n_t + NW beta) as the round starts
  SparseScratch* scratch = nullptr;  // one per thread
};

// A sampler from the tokens' topics (the corpus's order), for a team of
// threads (1 .. blocks.P). The corpus and the blocks must outlive it.
SparseSampler createSparseSampler(const CorpusView& corpus, const TokenBlocks& blocks,
                                  const int* tokenTopic, std::uint64_t seed, int threads);
void releaseSparseSampler(SparseSampler& sampler);

// One sweep over every token with the given priors (classAlpha: NC vectors
// of NT; beta > 0). With an exchange, this process samples its own shards
// and shares the rest with the other processes (partition_sharing.h); the
// bits are the same.
void sparseSweep(SparseSampler& sampler, const double* const* classAlpha, double beta,
                 const PartitionExchange* exchange = nullptr);

}  // namespace velmora
