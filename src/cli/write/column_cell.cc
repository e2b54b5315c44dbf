#include "cli/write/column_cell.h"

#include <algorithm>

namespace velmora::cli {

std::size_t columnsPerBlock(std::size_t rows, std::size_t columns) {
  constexpr std::size_t kBlockBytes = std::size_t{8} << 20;
  const std::size_t perBlock = rows == 0 ? columns : kBlockBytes / (rows * sizeof(double));
  return std::max<std::size_t>(1, std::min(perBlock, columns));
}

}  // namespace velmora::cli
