// The document rows as the fast sweep keeps them where every weight outside
// a document's open topics is +0.0 (open_topics.h): each row holds the
// counts of the shared block's topics and then those of the document's
// class block, in the narrowest count type that holds the longest document.
// A visit then reads a row of a third of the bytes (at NT = 100 with 34
// shared topics and blocks of 2, 36 counts instead of 100), and the rows of
// a large corpus stay within what the processor's caches and address
// translation reach. The counts outside the open topics stay in the int
// counts, which are exact there throughout a sweep; the open counts are
// copied in as a sweep starts and back as it ends.
#pragma once

#include <cstdint>

#include "sampler/fast/packed_counts.h"

namespace velmora {

struct OpenRows {
  int rows = 0;         // ND
  int NT = 0;           // the int counts' row length
  int sharedEnd = 0;    // the shared block's topics: 0 .. sharedEnd-1
  int width = 0;        // sharedEnd plus the widest class block
  int* counts = nullptr;               // rows*NT ints, the caller's
  const int* docClass = nullptr;       // rows
  const int* classTopicEnd = nullptr;  // block c ends (exclusive) at classTopicEnd[c]
  CountLayout layout = CountLayout::kInts;
  void* row0 = nullptr;  // rows*width counts of the layout; null: not in use
};

// Open rows over counts (rows*NT ints) in a given layout, which must hold
// every row's total, in a block of the given group; the int counts stay.
OpenRows openRowsAs(HostBlocks& blocks, CountLayout layout, int* counts, int rows, int NT,
                    const int* docClass, int NC, const int* classTopicEnd);
// The open rows from the int counts, and back into the int counts' open
// entries.
void copyIntoOpenRows(const OpenRows& open);
void copyOutOfOpenRows(const OpenRows& open);

// Row d as Count*: entries 0 .. sharedEnd-1 are the shared block's topics,
// entries from sharedEnd on the class block's from its first.
template <typename Count>
inline Count* openRow(const OpenRows& open, int d) {
  return static_cast<Count*>(open.row0) + static_cast<long long>(d) * open.width;
}

}  // namespace velmora
