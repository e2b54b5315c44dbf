// WS, DS, DC and TC as the gateway reads them: real, full arrays of class
// double, single or any integer class (int8 to uint64), since MATLAB users
// pass int32 index vectors as often as doubles. Every element is taken as
// the double it equals, then truncated toward zero as a double would be,
// so an int32 or single array gives the same call as the double array of
// the same values. The one inexact case, an int64 or uint64 beyond 2^53,
// lies far outside any range these inputs accept and its nearest double
// stays outside it, so the checks refuse it all the same; its message
// shows the integer itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mex.h"

namespace velmora {
namespace gateway {

// True for a real, full array of one of the classes above.
bool isIndexArray(const mxArray* array);

class IndexArray {
 public:
  // The array must be an index array (isIndexArray).
  explicit IndexArray(const mxArray* array);

  // Element i as a double.
  double at(std::uint64_t i) const;

  // Element i as a message shows it: an integer class's value exactly, a
  // double or single one with up to 15 significant digits ("nan", "inf").
  void describe(std::uint64_t i, char* text, std::size_t size) const;

  // The first of elements 0..count-1 that, truncated, lies outside
  // 1..last; count when there is none.
  std::uint64_t findNumberOutside(std::uint64_t count, int last) const;

  // index[i] = element i truncated, minus 1, for i below count.
  void toZeroBased(int count, int* index) const;

 private:
  const void* data_;
  mxClassID class_;
};

}  // namespace gateway
}  // namespace velmora
