/*
 * Keeps the state a partitioned sweep changes: topics in block order, totals frozen during a
 * round, and a row of changes per thread. Blocks note their differences against the frozen totals,
 * and the merge after the round folds them in, so threads write no shared counter while sampling.
 * The copy functions put topics back in corpus order or recount them densely.
 */
#include "sampler/sparse/partitioned_topics.h"

#include <cstddef>
#include <new>
#include <type_traits>

#include "sampler/sparse/host_arrays.h"

namespace velmora {

static_assert(std::is_trivially_destructible<ShardStream>::value,
              "streams live in host blocks that are released without a destructor");

// Only the address of blocks is kept, so it must outlive the result.
PartitionedTopics createPartitionedTopics(const CorpusView& corpus, const TokenBlocks& blocks,
                                          const int* tokenTopic, std::uint64_t seed, int threads) {
  PartitionedTopics topics;
  topics.corpus = corpus;
  topics.blocks = &blocks;
  topics.NT = topicsOf(corpus);
  topics.threads = threads;
  topics.topic = allocateHostArray<int>(blocks.tokens);
  for (int k = 0; k < blocks.tokens; ++k) topics.topic[k] = tokenTopic[blocks.token[k]];
  topics.topicCount = allocateHostArray<int>(topics.NT);
  // Totals cover the whole corpus, even where blocks holds only some shards' tokens.
  for (int j = 0; j < corpus.ntokens; ++j) topics.topicCount[tokenTopic[j]] += 1;
  topics.threadChange = allocateHostArray<int>(static_cast<long long>(threads) * topics.NT);
  topics.streams = allocateHostArray<ShardStream*>(blocks.P);
  // Space is reserved for every stream before the single allocation, then taken in equal pieces
  // below.
  for (int shard = 0; shard < blocks.P; ++shard) reserveLines<ShardStream>(topics.streamLines, 1);
  allocateLines(topics.streamLines);
  for (int shard = 0; shard < blocks.P; ++shard)
    topics.streams[shard] = new (takeLines<ShardStream>(topics.streamLines, 1))
        ShardStream(seed, shard, StreamPurpose::sweep);
  return topics;
}

// The final reset leaves null pointers and zero sizes rather than stale ones.
void releasePartitionedTopics(PartitionedTopics& topics) {
  releaseHostArray(topics.topic);
  releaseHostArray(topics.topicCount);
  releaseHostArray(topics.threadChange);
  releaseHostArray(topics.streams);
  releaseLines(topics.streamLines);
  topics = PartitionedTopics{};
}

void noteBlockChanges(PartitionedTopics& topics, int thread, const int* blockTopicCount) {
  int* change = topics.threadChange + static_cast<std::size_t>(thread) * topics.NT;
  // Added, not assigned, since a thread may take several blocks in a round. From a total of 10,
  // blocks ending at 12 and 9 note +2 and -1, and the merge gives 11.
  for (int t = 0; t < topics.NT; ++t) change[t] += blockTopicCount[t] - topics.topicCount[t];
}

void mergeRoundChanges(PartitionedTopics& topics) {
  for (int thread = 0; thread < topics.threads; ++thread) {
    int* change = topics.threadChange + static_cast<std::size_t>(thread) * topics.NT;
    for (int t = 0; t < topics.NT; ++t) {
      topics.topicCount[t] += change[t];
      // Without clearing, the next merge would add this round's changes again.
      change[t] = 0;
    }
  }
}

void copyTopicsOut(const PartitionedTopics& topics, int* tokenTopic) {
  for (int k = 0; k < topics.blocks->tokens; ++k) tokenTopic[topics.blocks->token[k]] = topics.topic[k];
}

// Totals are recounted from the held topics, not copied from the merged ones, which may cover
// other processes' tokens too.
void copyCountsOut(const PartitionedTopics& topics, int* wordTopicCount, int* docTopicCount,
                   int* topicCount) {
  const CorpusView& corpus = topics.corpus;
  const std::size_t NT = static_cast<std::size_t>(topics.NT);
  if (wordTopicCount != nullptr)
    for (std::size_t i = 0; i < corpus.NW * NT; ++i) wordTopicCount[i] = 0;
  if (docTopicCount != nullptr)
    for (std::size_t i = 0; i < corpus.ND * NT; ++i) docTopicCount[i] = 0;
  if (topicCount != nullptr)
    for (std::size_t t = 0; t < NT; ++t) topicCount[t] = 0;
  for (int k = 0; k < topics.blocks->tokens; ++k) {
    const int j = topics.blocks->token[k];
    const int t = topics.topic[k];
    if (wordTopicCount != nullptr) wordTopicCount[corpus.tokenWord[j] * NT + t] += 1;
    if (docTopicCount != nullptr) docTopicCount[corpus.tokenDoc[j] * NT + t] += 1;
    if (topicCount != nullptr) topicCount[t] += 1;
  }
}

// One stream serves all tokens in corpus order, so the first topics do not depend on the number of
// partitions.
void drawFirstTopics(const CorpusView& corpus, std::uint64_t seed, int* tokenTopic) {
  ShardStream stream(seed, 0, StreamPurpose::firstTopics);
  for (int j = 0; j < corpus.ntokens; ++j) {
    const OpenTopics open = openTopicsOf(corpus.classTopicEnd, corpus.docClass[corpus.tokenDoc[j]]);
    // With 5 open topics, a uniform draw of 0.7 gives position 3, which at turns into a topic
    // number.
    tokenTopic[j] = open.at(stream.below(open.count()));
  }
}

}  // namespace velmora
