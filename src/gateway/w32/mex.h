// MATLAB's MEX and matrix interface as the 32-bit Windows deliverable,
// Velmora.mexw32, binds it: the functions of libmx.dll and libmex.dll that
// the gateway calls, with the C calling convention, the 32-bit dimensions
// and indices of MATLAB's compatible array interface (mwSize and mwIndex
// are int), and the array functions that take them bound to their _700
// entry points. libmx.def and libmex.def beside this header list exactly
// these functions; the import libraries are made from them.
//
// VELMORA_MEX_LIBRARY is defined where the functions are defined (the test
// doubles of tests/w32), which export them; everywhere else they are
// imported. The gateway's DLL exports mexFunction alone.
#pragma once

#include <cstddef>

#if defined(_WIN32)
#define VELMORA_DLL_EXPORT __declspec(dllexport)
#define VELMORA_DLL_IMPORT __declspec(dllimport)
#else
#define VELMORA_DLL_EXPORT
#define VELMORA_DLL_IMPORT
#endif

#if defined(VELMORA_MEX_LIBRARY)
#define VELMORA_MX_API VELMORA_DLL_EXPORT
#define VELMORA_MEX_ENTRY
#else
#define VELMORA_MX_API VELMORA_DLL_IMPORT
#define VELMORA_MEX_ENTRY VELMORA_DLL_EXPORT
#endif

typedef struct mxArray_tag mxArray;
typedef int mwSize;
typedef int mwIndex;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;
// MATLAB's numbering of the classes.
typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

#define mxGetCell mxGetCell_700
#define mxSetCell mxSetCell_700
#define mxGetField mxGetField_700
#define mxGetString mxGetString_700
#define mxCreateDoubleMatrix mxCreateDoubleMatrix_700
#define mxCreateCellMatrix mxCreateCellMatrix_700

extern "C" {

VELMORA_MEX_ENTRY void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// libmx.dll
VELMORA_MX_API std::size_t mxGetM(const mxArray* array);
VELMORA_MX_API std::size_t mxGetN(const mxArray* array);
VELMORA_MX_API bool mxIsDouble(const mxArray* array);
VELMORA_MX_API bool mxIsComplex(const mxArray* array);
VELMORA_MX_API bool mxIsSparse(const mxArray* array);
VELMORA_MX_API bool mxIsNumeric(const mxArray* array);
VELMORA_MX_API bool mxIsLogical(const mxArray* array);
VELMORA_MX_API bool mxIsCell(const mxArray* array);
VELMORA_MX_API bool mxIsStruct(const mxArray* array);
VELMORA_MX_API bool mxIsChar(const mxArray* array);
VELMORA_MX_API int mxGetNumberOfFields(const mxArray* array);
VELMORA_MX_API const char* mxGetFieldNameByNumber(const mxArray* array, int number);
VELMORA_MX_API mxArray* mxGetField_700(const mxArray* array, mwIndex index, const char* name);
VELMORA_MX_API int mxGetString_700(const mxArray* array, char* text, mwSize size);
VELMORA_MX_API const char* mxGetClassName(const mxArray* array);
VELMORA_MX_API mxClassID mxGetClassID(const mxArray* array);
VELMORA_MX_API void* mxGetData(const mxArray* array);
VELMORA_MX_API double mxGetScalar(const mxArray* array);
VELMORA_MX_API double* mxGetPr(const mxArray* array);
VELMORA_MX_API mxArray* mxGetCell_700(const mxArray* array, mwIndex index);
VELMORA_MX_API void mxSetCell_700(mxArray* array, mwIndex index, mxArray* value);
VELMORA_MX_API mxArray* mxCreateDoubleMatrix_700(mwSize m, mwSize n, mxComplexity complexity);
VELMORA_MX_API mxArray* mxCreateCellMatrix_700(mwSize m, mwSize n);
VELMORA_MX_API void* mxCalloc(std::size_t count, std::size_t size);
VELMORA_MX_API void mxFree(void* block);

// libmex.dll
VELMORA_MX_API int mexPrintf(const char* format, ...);
VELMORA_MX_API int mexEvalString(const char* command);
VELMORA_MX_API void mexWarnMsgIdAndTxt(const char* identifier, const char* format, ...);
// Neither returns: the host ends the call with the message.
[[noreturn]] VELMORA_MX_API void mexErrMsgTxt(const char* message);
[[noreturn]] VELMORA_MX_API void mexErrMsgIdAndTxt(const char* identifier, const char* format,
                                                  ...);

}  // extern "C"
