#include "gateway/mex_host.h"

#include "mex.h"

namespace velmora {
namespace gateway {
namespace {

// A request for no elements still gets a distinct block, never null.
void* allocateZeroed(void*, std::size_t count, std::size_t size) {
  return mxCalloc(static_cast<mwSize>(count == 0 ? 1 : count),
                  static_cast<mwSize>(size == 0 ? 1 : size));
}

void release(void*, void* block) { mxFree(block); }

void print(void*, const char* text) { mexPrintf("%s", text); }

void refresh(void*) { mexEvalString("drawnow;"); }

void printNothing(void*, const char*) {}
void refreshNothing(void*) {}

const Host kMexHost = {nullptr, allocateZeroed, release, print, refresh};
const Host kQuietMexHost = {nullptr, allocateZeroed, release, printNothing, refreshNothing};

}  // namespace

const Host& mexHost() { return kMexHost; }
const Host& quietMexHost() { return kQuietMexHost; }

}  // namespace gateway
}  // namespace velmora
