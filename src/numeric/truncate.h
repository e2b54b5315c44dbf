// The truncation toward zero that psi's whole-number tests use.
#pragma once

namespace velmora {

// The int value of v when it lies in the int range, and otherwise INT_MIN
// (the value x86 gives for an out-of-range or NaN conversion), which never
// converts back to v unless v is -2^31 itself.
int truncateToInt(double v);

}  // namespace velmora
