// psi and lgamma at n + offset for the counts n = 0, 1, ..., size - 1, each
// entry with the bits of the direct call psi(n + offset) or
// lgamma(n + offset), for steps that evaluate one of them at every cell of
// a count array: they look each count up instead of calling again.
#pragma once

namespace velmora {

// Where n + offset is whole or half-whole, psi's running sum is carried
// from one count to the next instead of being started again at each.
void fillPsiTable(double offset, int size, double* table);

void fillLgammaTable(double offset, int size, double* table);

}  // namespace velmora
