// The test side of the test doubles of libmx.dll and libmex.dll (and of
// their static build for the Linux 32-bit reference): making input arrays,
// reading results, and the frame of one call. Each call of mexFunction
// runs inside a frame whose error exit is a longjmp back to the host, as
// MATLAB's mexErrMsgIdAndTxt never returns to the MEX function; the
// frame's end reclaims every mxCalloc block the call still holds.
#pragma once

#include <csetjmp>
#include <string>
#include <vector>

#include "mex.h"

extern "C" {

// libmx: arrays. Every array lives until velmoraDoubleFreeArrays.
VELMORA_MX_API mxArray* velmoraDoubleNumbers(mxClassID arrayClass, int m, int n,
                                             const double* values);
VELMORA_MX_API mxArray* velmoraDoubleFlagged(int m, int n, const double* values, bool complex,
                                             bool sparse);
VELMORA_MX_API mxArray* velmoraDoubleOpaque(mxClassID arrayClass, int m, int n);
VELMORA_MX_API mxArray* velmoraDoubleString(const char* text);
VELMORA_MX_API mxArray* velmoraDoubleStruct(int fields, const char* const* names,
                                            mxArray* const* values);
VELMORA_MX_API void velmoraDoubleFreeArrays();
// The mxCalloc blocks still held, and their release at the end of a call.
VELMORA_MX_API int velmoraDoubleBlocksHeld();
VELMORA_MX_API void velmoraDoubleReclaimBlocks();

// libmex: the error exit and what a call printed.
VELMORA_MX_API void velmoraDoubleSetErrorExit(std::jmp_buf* exit);
VELMORA_MX_API const char* velmoraDoubleErrorIdentifier();
VELMORA_MX_API const char* velmoraDoubleErrorMessage();
VELMORA_MX_API const char* velmoraDoublePrinted();
VELMORA_MX_API const char* velmoraDoubleWarning();
VELMORA_MX_API void velmoraDoubleClearText();

}  // extern "C"
