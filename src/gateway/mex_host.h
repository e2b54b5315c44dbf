// The host layer inside MATLAB or Octave: zero-filled blocks from the MEX
// allocator, which reclaims every block still held when the call returns;
// text to the command window; "drawnow;" to show it at once; Ctrl-C as the
// interpreter reports it.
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

// After a run the host's interrupt test stopped (RunReport::interrupted),
// once the run has given back its scratch: hands the interrupt to the
// interpreter, which ends the call the way Ctrl-C ends any other and
// frees what the call still holds. Does not return.
[[noreturn]] void endInterruptedCall(int iterationsDone, int totalIterations);

}  // namespace gateway
}  // namespace velmora
