/*
 * Asks the exchange once for each shard whether this process samples it and keeps the answers in a
 * table, so that later questions about documents and words are plain array reads.
 */
#include "sampler/sparse/held_part.h"

namespace velmora {

HeldPart heldPartOf(HostBlocks& group, const TokenBlocks& blocks, const PartitionExchange* exchange) {
  HeldPart held;
  if (exchange == nullptr) return held;
  held.exchange = exchange;
  held.docShard = blocks.docShard;
  held.wordSlice = blocks.wordSlice;
  held.P = blocks.P;
  unsigned char* shardHeld = group.allocate<unsigned char>(blocks.P);
  // Stays -1 where this process samples no shard, which gatherLargeCounts tests for.
  held.firstShard = -1;
  for (int shard = 0; shard < blocks.P; ++shard) {
    shardHeld[shard] = exchange->samplesShard(exchange->context, shard) ? 1 : 0;
    if (shardHeld[shard] != 0 && held.firstShard < 0) held.firstShard = shard;
  }
  held.shardHeld = shardHeld;
  return held;
}

}  // namespace velmora
