// The count rows as the fast sweep keeps them. No count of a word or a
// document exceeds its number of tokens, so where every row of an array
// has fewer than 2^8 or 2^16 tokens the sweep works on a copy of the array
// in bytes or 16-bit words (a visit then reads a quarter or half of the
// cache lines), copied from the int counts as it starts and back as it
// ends; otherwise on the int counts themselves. A count converts to the
// same double from any of these types.
#pragma once

#include <cstdint>

#include "host/host_blocks.h"

namespace velmora {

enum class CountLayout : std::uint8_t { kBytes, kShorts, kInts };

struct PackedCounts {
  int rows = 0;
  int NT = 0;
  int* counts = nullptr;          // rows*NT ints, the caller's
  CountLayout layout = CountLayout::kInts;
  void* row0 = nullptr;           // rows*NT counts of the layout; CountLayout::kInts: counts
};

// The narrowest layout that holds every row's total of counts (rows*NT
// ints).
CountLayout narrowestLayout(const int* counts, int rows, int NT);
// Lays out the rows of counts (rows*NT ints) whose totals, the rows'
// numbers of tokens, are already counted; a packed copy takes a block of
// the given group, which the group gives back (the int counts stay).
PackedCounts packCounts(HostBlocks& blocks, int* counts, int rows, int NT);
// The same in a given layout, which must hold every row's total.
PackedCounts packCountsAs(HostBlocks& blocks, CountLayout layout, int* counts, int rows, int NT);
// The packed rows from the int counts, and back.
void copyIntoPackedRows(const PackedCounts& packed);
void copyOutOfPackedRows(const PackedCounts& packed);

// Row r as Count* (std::uint8_t, std::uint16_t or int, as the layout says).
template <typename Count>
inline Count* packedRow(const PackedCounts& packed, int r) {
  return static_cast<Count*>(packed.row0) + static_cast<long long>(r) * packed.NT;
}

}  // namespace velmora
