#include "sampler/sparse/histogram_sums.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

int largestTallied(const CountHistograms& h, int r) {
  const int* row = h.dense + static_cast<std::size_t>(r) * kDenseCounts;
  for (int n = kDenseCounts - 1; n > 0; --n)
    if (row[n] != 0) return n;
  return 0;
}

void sumDenseRows(CountHistograms& h, const RowRange& range, const PartitionExchange& exchange) {
  if (range.end <= range.begin) return;
  exchange.sumCounts(exchange.context, h.dense + static_cast<std::size_t>(range.begin) * kDenseCounts,
                     (range.end - range.begin) * kDenseCounts);
  for (int r = range.begin; r < range.end; ++r) h.largestDense[r] = largestTallied(h, r);
}

// Every process's large counts, in the order of the processes' first
// shards: each learns the others' numbers of them, puts its own at its
// place in a list of zeros, and the lists are summed. Their order does not
// matter (finishCountHistograms sorts them), only that every one is there
// once; there are no more of them than one process over everything would
// have tallied, which the list was made to hold.
void gatherLargeCounts(CountHistograms& h, const HeldPart& held) {
  const PartitionExchange& exchange = *held.exchange;
  std::vector<int> sizes(static_cast<std::size_t>(held.P), 0);
  if (held.firstShard >= 0) sizes[static_cast<std::size_t>(held.firstShard)] = h.largeSize;
  exchange.sumCounts(exchange.context, sizes.data(), held.P);
  int before = 0;
  int total = 0;
  for (int shard = 0; shard < held.P; ++shard) {
    if (shard < held.firstShard) before += sizes[static_cast<std::size_t>(shard)];
    total += sizes[static_cast<std::size_t>(shard)];
  }
  if (total == 0) return;
  if (total > h.largeCapacity)
    throw std::length_error("the processes' large counts outnumber what one process could tally");
  std::vector<int> pairs(2 * static_cast<std::size_t>(total), 0);
  for (int i = 0; i < h.largeSize; ++i) {
    pairs[2 * static_cast<std::size_t>(before + i)] = h.large[i].row;
    pairs[2 * static_cast<std::size_t>(before + i) + 1] = h.large[i].count;
  }
  exchange.sumCounts(exchange.context, pairs.data(), 2 * total);
  for (int i = 0; i < total; ++i)
    h.large[i] = {pairs[2 * static_cast<std::size_t>(i)], pairs[2 * static_cast<std::size_t>(i) + 1]};
  h.largeSize = total;
}

}  // namespace

void sumCountHistograms(CountHistograms& h, const RowRange* ranges, int rangeCount,
                        const HeldPart& held) {
  if (held.exchange == nullptr) return;
  for (int k = 0; k < rangeCount; ++k) sumDenseRows(h, ranges[k], *held.exchange);
  gatherLargeCounts(h, held);
}

}  // namespace velmora
