/*
 * Tests the range first, because an out-of-range double-to-int cast is undefined.
 */
#include <climits>

#include "numeric/truncate.h"

namespace velmora {

int truncateToInt(double v) {
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int>(v);
  return INT_MIN;
}

}  // namespace velmora
