// What the sparse sampler's sections of a checkpoint hold, whole on the
// process that writes the checkpoint. Spread over processes (partition
// exchange, sampler/api/partition_exchange.h), each process holds current
// the tokens' topics, the streams and the documents' lists of the shards
// it samples, and the word rows of their slices (a sweep ends with slice s
// at shard s); these go point to point to shard 0's process, shard by
// shard: 4 bytes a token, 32 a stream, and each list's order (4 bytes a
// used place, and 4 a list for its length). In one process nothing moves.
#pragma once

#include <cstdint>
#include <vector>

#include "sampler/api/partition_exchange.h"
#include "sampler/sparse/sparse_sampler.h"

namespace velmora {

struct SparseCheckpointState {
  std::vector<std::int32_t> tokenTopic;  // ntokens, in the corpus's order
  std::vector<std::uint64_t> streams;    // P * 4: each shard's four words
  // The topics of each list's used places, place by place: word after
  // word, document after document.
  std::vector<std::int32_t> wordOrder;
  std::vector<std::int32_t> docOrder;
};

// Every process of the run calls it after the same sweep (exchange null:
// the only process). Shard 0's process gets the whole state; the others
// send their part and get empty vectors.
SparseCheckpointState gatherSparseCheckpointState(const SparseSampler& sampler,
                                                  const PartitionExchange* exchange);

}  // namespace velmora
