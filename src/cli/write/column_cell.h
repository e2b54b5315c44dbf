// An NS-by-1 cell of rows-by-columns double matrices (PHI's or THETA's
// samples) that is made a block of columns at a time as it is written, so
// that model.mat never needs a whole matrix in memory.
#pragma once

#include <cstddef>
#include <functional>

namespace velmora::cli {

struct ColumnCell {
  std::size_t cells = 0;
  std::size_t rows = 0;
  std::size_t columns = 0;
  // Called for each cell in turn, before its blocks.
  std::function<void(std::size_t cell)> start;
  // The next count columns of the cell started, column-major into out.
  std::function<void(std::size_t count, double* out)> next;
};

// The columns of one block: about 8 MB of them, at least one.
std::size_t columnsPerBlock(std::size_t rows, std::size_t columns);

}  // namespace velmora::cli
