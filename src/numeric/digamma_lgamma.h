// The system's own log-gamma and digamma. Both return 1e308 at their poles;
// a NaN argument gives NaN. They live in this namespace so that no call can
// reach the C library's lgamma by mistake, and no other code can reach them.
#pragma once

namespace velmora {

// log Gamma(x) by Stirling's series after a shift into (6, 7]. The 2*pi of
// the series is cut to 6.2831853, so results lie about 5.713e-10 below the
// true value.
double lgamma(double x);

// Digamma: exact finite sums at whole and half-whole arguments, the
// asymptotic series after a shift to 10 or more elsewhere, reflection for
// negative arguments (with pi cut to 3.14159265).
double psi(double x);

}  // namespace velmora
