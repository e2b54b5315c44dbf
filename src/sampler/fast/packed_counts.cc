#include "sampler/fast/packed_counts.h"

#include <cstddef>

namespace velmora {
namespace {

long long longestRow(const int* counts, int rows, int NT) {
  long long longest = 0;
  for (int r = 0; r < rows; ++r) {
    long long total = 0;
    for (int t = 0; t < NT; ++t) total += counts[static_cast<std::size_t>(r) * NT + t];
    if (total > longest) longest = total;
  }
  return longest;
}

template <typename Count>
void copyIn(const PackedCounts& packed) {
  const std::size_t cells = static_cast<std::size_t>(packed.rows) * packed.NT;
  Count* to = static_cast<Count*>(packed.row0);
  for (std::size_t i = 0; i < cells; ++i) to[i] = static_cast<Count>(packed.counts[i]);
}

template <typename Count>
void copyOut(const PackedCounts& packed) {
  const std::size_t cells = static_cast<std::size_t>(packed.rows) * packed.NT;
  const Count* from = static_cast<const Count*>(packed.row0);
  for (std::size_t i = 0; i < cells; ++i) packed.counts[i] = from[i];
}

}  // namespace

CountLayout narrowestLayout(const int* counts, int rows, int NT) {
  const long long longest = longestRow(counts, rows, NT);
  return longest <= UINT8_MAX ? CountLayout::kBytes : longest <= UINT16_MAX ? CountLayout::kShorts : CountLayout::kInts;
}

PackedCounts packCounts(HostBlocks& blocks, int* counts, int rows, int NT) {
  return packCountsAs(blocks, narrowestLayout(counts, rows, NT), counts, rows, NT);
}

PackedCounts packCountsAs(HostBlocks& blocks, CountLayout layout, int* counts, int rows, int NT) {
  PackedCounts packed;
  packed.rows = rows;
  packed.NT = NT;
  packed.counts = counts;
  packed.layout = layout;
  const std::size_t cells = static_cast<std::size_t>(rows) * NT;
  if (layout == CountLayout::kBytes)
    packed.row0 = blocks.allocateZeroed(cells, sizeof(std::uint8_t));
  else if (layout == CountLayout::kShorts)
    packed.row0 = blocks.allocateZeroed(cells, sizeof(std::uint16_t));
  else
    packed.row0 = counts;
  return packed;
}

void copyIntoPackedRows(const PackedCounts& packed) {
  if (packed.layout == CountLayout::kBytes) copyIn<std::uint8_t>(packed);
  if (packed.layout == CountLayout::kShorts) copyIn<std::uint16_t>(packed);
}

void copyOutOfPackedRows(const PackedCounts& packed) {
  if (packed.layout == CountLayout::kBytes) copyOut<std::uint8_t>(packed);
  if (packed.layout == CountLayout::kShorts) copyOut<std::uint16_t>(packed);
}

}  // namespace velmora
