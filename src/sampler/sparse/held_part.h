// What one process of a run spread over several (partition exchange,
// sampler/api/partition_exchange.h) holds current between sweeps: the
// documents and tokens of the shards it samples, and the word rows of
// their slices (a sweep ends with slice s at shard s, where round 0 of the
// next sweep samples it). The rest of its lists are as they were when it
// last held them. Without an exchange one process holds everything.
#pragma once

#include "host/host_blocks.h"
#include "sampler/api/partition_exchange.h"
#include "sampler/sparse/token_blocks.h"

namespace velmora {

struct HeldPart {
  const PartitionExchange* exchange = nullptr;  // null: everything is held
  const int* docShard = nullptr;                // the blocks' (TokenBlocks::docShard)
  const int* wordSlice = nullptr;               // the blocks' (TokenBlocks::wordSlice)
  const unsigned char* shardHeld = nullptr;     // P: 1 where this process samples the shard
  int P = 0;
  int firstShard = 0;  // the first shard this process samples

  bool holdsDocument(int d) const { return exchange == nullptr || shardHeld[docShard[d]] != 0; }
  bool holdsWord(int w) const { return exchange == nullptr || shardHeld[wordSlice[w]] != 0; }
};

// This process's part of the blocks under the exchange (null: everything),
// its table in blocks of the given group. The token blocks must outlive
// every use of it.
HeldPart heldPartOf(HostBlocks& group, const TokenBlocks& blocks, const PartitionExchange* exchange);

}  // namespace velmora
