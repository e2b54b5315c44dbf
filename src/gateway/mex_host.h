// The host layer inside MATLAB or Octave: zero-filled blocks from the MEX
// allocator, which reclaims every block still held when the call returns;
// text to the command window; "drawnow;" to show it at once.
#pragma once

#include "host/host.h"

namespace velmora {
namespace gateway {

// One host for every call. It has static storage, so the host layer never
// points at a dead frame even when an error exit skips the ScopedHost's
// destructor.
const Host& mexHost();
// The same host, printing nothing (OPTIONS.quiet); warnings and errors
// still reach the command window.
const Host& quietMexHost();

}  // namespace gateway
}  // namespace velmora
