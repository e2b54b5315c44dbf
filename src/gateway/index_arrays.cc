#include "gateway/index_arrays.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace velmora {
namespace gateway {
namespace {

// Calls visit with the array's data as a pointer to its element type.
template <typename Visit>
auto visitElements(const void* data, mxClassID classId, Visit visit) {
  switch (classId) {
    case mxSINGLE_CLASS: return visit(static_cast<const float*>(data));
    case mxINT8_CLASS: return visit(static_cast<const std::int8_t*>(data));
    case mxUINT8_CLASS: return visit(static_cast<const std::uint8_t*>(data));
    case mxINT16_CLASS: return visit(static_cast<const std::int16_t*>(data));
    case mxUINT16_CLASS: return visit(static_cast<const std::uint16_t*>(data));
    case mxINT32_CLASS: return visit(static_cast<const std::int32_t*>(data));
    case mxUINT32_CLASS: return visit(static_cast<const std::uint32_t*>(data));
    case mxINT64_CLASS: return visit(static_cast<const std::int64_t*>(data));
    case mxUINT64_CLASS: return visit(static_cast<const std::uint64_t*>(data));
    default: return visit(static_cast<const double*>(data));
  }
}

bool isIndexClass(mxClassID classId) {
  switch (classId) {
    case mxDOUBLE_CLASS:
    case mxSINGLE_CLASS:
    case mxINT8_CLASS:
    case mxUINT8_CLASS:
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS:
      return true;
    default:
      return false;
  }
}

// An element that, truncated, is a number in 1..last (false for NaN).
template <typename Element>
bool isNumberIn(Element value, int last) {
  const double number = std::trunc(static_cast<double>(value));
  return number >= 1.0 && number <= static_cast<double>(last);
}

}  // namespace

bool isIndexArray(const mxArray* array) {
  return isIndexClass(mxGetClassID(array)) && !mxIsComplex(array) && !mxIsSparse(array);
}

IndexArray::IndexArray(const mxArray* array)
    : data_(mxGetData(array)), class_(mxGetClassID(array)) {}

double IndexArray::at(std::uint64_t i) const {
  return visitElements(data_, class_,
                       [i](const auto* elements) { return static_cast<double>(elements[i]); });
}

void IndexArray::describe(std::uint64_t i, char* text, std::size_t size) const {
  if (class_ == mxINT64_CLASS)
    std::snprintf(text, size, "%" PRId64, static_cast<const std::int64_t*>(data_)[i]);
  else if (class_ == mxUINT64_CLASS)
    std::snprintf(text, size, "%" PRIu64, static_cast<const std::uint64_t*>(data_)[i]);
  else
    std::snprintf(text, size, "%.15g", at(i));
}

std::uint64_t IndexArray::findNumberOutside(std::uint64_t count, int last) const {
  return visitElements(data_, class_, [count, last](const auto* elements) {
    for (std::uint64_t i = 0; i < count; ++i)
      if (!isNumberIn(elements[i], last)) return i;
    return count;
  });
}

// Truncation toward zero of the element's double; the checks have made
// sure the value fits an int.
void IndexArray::toZeroBased(int count, int* index) const {
  visitElements(data_, class_, [count, index](const auto* elements) {
    for (int i = 0; i < count; ++i) index[i] = static_cast<int>(static_cast<double>(elements[i])) - 1;
    return 0;
  });
}

}  // namespace gateway
}  // namespace velmora
