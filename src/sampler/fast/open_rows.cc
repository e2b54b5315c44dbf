#include "sampler/fast/open_rows.h"

#include <cstddef>


namespace velmora {
namespace {

std::size_t countBytes(CountLayout layout) {
  return layout == CountLayout::kBytes ? sizeof(std::uint8_t)
                          : layout == CountLayout::kShorts ? sizeof(std::uint16_t) : sizeof(int);
}

// Class c's block: classTopicEnd[c-1] .. classTopicEnd[c]-1 (none for c = 0).
int blockBegin(const OpenRows& open, int c) {
  return c == 0 ? open.sharedEnd : open.classTopicEnd[c - 1];
}

template <typename Count>
void copyIn(const OpenRows& open) {
  for (int d = 0; d < open.rows; ++d) {
    const int* from = open.counts + static_cast<std::size_t>(d) * open.NT;
    Count* to = openRow<Count>(open, d);
    const int c = open.docClass[d];
    for (int t = 0; t < open.sharedEnd; ++t) to[t] = static_cast<Count>(from[t]);
    const int first = blockBegin(open, c);
    for (int t = first; t < open.classTopicEnd[c]; ++t)
      to[open.sharedEnd + t - first] = static_cast<Count>(from[t]);
  }
}

template <typename Count>
void copyOut(const OpenRows& open) {
  for (int d = 0; d < open.rows; ++d) {
    int* to = open.counts + static_cast<std::size_t>(d) * open.NT;
    const Count* from = openRow<Count>(open, d);
    const int c = open.docClass[d];
    for (int t = 0; t < open.sharedEnd; ++t) to[t] = from[t];
    const int first = blockBegin(open, c);
    for (int t = first; t < open.classTopicEnd[c]; ++t) to[t] = from[open.sharedEnd + t - first];
  }
}

}  // namespace

OpenRows openRowsAs(HostBlocks& blocks, CountLayout layout, int* counts, int rows, int NT,
                    const int* docClass, int NC, const int* classTopicEnd) {
  OpenRows open;
  open.rows = rows;
  open.NT = NT;
  open.sharedEnd = classTopicEnd[0];
  int widest = 0;
  for (int c = 1; c < NC; ++c) {
    const int blockTopics = classTopicEnd[c] - classTopicEnd[c - 1];
    if (blockTopics > widest) widest = blockTopics;
  }
  open.width = open.sharedEnd + widest;
  open.counts = counts;
  open.docClass = docClass;
  open.classTopicEnd = classTopicEnd;
  open.layout = layout;
  open.row0 = blocks.allocateZeroed(static_cast<std::size_t>(rows) * open.width, countBytes(layout));
  return open;
}

void copyIntoOpenRows(const OpenRows& open) {
  if (open.layout == CountLayout::kBytes) copyIn<std::uint8_t>(open);
  if (open.layout == CountLayout::kShorts) copyIn<std::uint16_t>(open);
  if (open.layout == CountLayout::kInts) copyIn<int>(open);
}

void copyOutOfOpenRows(const OpenRows& open) {
  if (open.layout == CountLayout::kBytes) copyOut<std::uint8_t>(open);
  if (open.layout == CountLayout::kShorts) copyOut<std::uint16_t>(open);
  if (open.layout == CountLayout::kInts) copyOut<int>(open);
}

}  // namespace velmora
