// Ctrl-C, by host:
// - Octave: the interpreter's SIGINT handler counts the interrupt in
//   octave_interrupt_state (liboctave's quit.h: > 0 pending) and raises it
//   as octave::interrupt_exception at its next check, octave_quit(), which
//   "drawnow;" through mexEvalString reaches too. The run asks the count
//   once an iteration, "drawnow;" is skipped while one is pending (so that
//   the exception never unwinds through the sampler), and the gateway
//   calls octave_quit() once the run has given back its scratch.
// - MATLAB: utIsInterruptPending() of libut, the test MATLAB offers MEX
//   files for a pending Ctrl-C; it is not in MathWorks' documented C API,
//   so this branch is written from what is documented of MEX error exits
//   alone (mexErrMsgIdAndTxt frees the call's mxCalloc blocks and arrays)
//   and has not been run here: the build machine has Octave only.
// - The MEX stand-in of the tests and fuzz targets: never interrupted.
#include "gateway/mex_host.h"

#include "mex.h"

#if defined(HAVE_OCTAVE)
#include "octave/quit.h"
#elif defined(MATLAB_MEX_FILE)
extern "C" bool utIsInterruptPending(void);
#endif

namespace velmora {
namespace gateway {
namespace {

bool interruptPending() {
#if defined(HAVE_OCTAVE)
  return octave_interrupt_state > 0;
#elif defined(MATLAB_MEX_FILE)
  return utIsInterruptPending();
#else
  return false;
#endif
}

// A request for no elements still gets a distinct block, never null.
void* allocateZeroed(void*, std::size_t count, std::size_t size) {
  return mxCalloc(static_cast<mwSize>(count == 0 ? 1 : count),
                  static_cast<mwSize>(size == 0 ? 1 : size));
}

void release(void*, void* block) { mxFree(block); }

void print(void*, const char* text) { mexPrintf("%s", text); }

void refresh(void*) {
  if (!interruptPending()) mexEvalString("drawnow;");
}

bool interrupted(void*) { return interruptPending(); }

void printNothing(void*, const char*) {}
void refreshNothing(void*) {}

const Host kMexHost = {nullptr, allocateZeroed, release, print, refresh, interrupted};
const Host kQuietMexHost = {nullptr, allocateZeroed, release, printNothing, refreshNothing,
                            interrupted};

}  // namespace

const Host& mexHost() { return kMexHost; }
const Host& quietMexHost() { return kQuietMexHost; }

void endInterruptedCall(int iterationsDone, int totalIterations) {
#if defined(HAVE_OCTAVE)
  mexPrintf("Velmora: interrupted after iteration %d of %d\n", iterationsDone, totalIterations);
  octave_quit();
#endif
  mexErrMsgIdAndTxt("Velmora:interrupted", "Velmora was interrupted after iteration %d of %d",
                    iterationsDone, totalIterations);
#if !defined(__GNUC__)
  for (;;) {
  }
#else
  __builtin_unreachable();
#endif
}

}  // namespace gateway
}  // namespace velmora
