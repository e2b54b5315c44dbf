// Which block each topic is of: topics are numbered block after block,
// the shared block 0 first, then class c's block c. Header-only and of
// the standard library alone, so that the report, which does not link the
// core, reads the same rule.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora {

// The block of each topic, that is the class whose topics it is among,
// from the topics of each block.
inline std::vector<int> blockOfTopics(const std::vector<int>& classTopics) {
  std::vector<int> block;
  for (std::size_t c = 0; c < classTopics.size(); ++c)
    block.insert(block.end(), static_cast<std::size_t>(classTopics[c]), static_cast<int>(c));
  return block;
}

}  // namespace velmora
