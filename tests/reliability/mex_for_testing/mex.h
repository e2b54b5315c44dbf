// A stand-in for the MEX and matrix libraries, with the part of their API
// that the gateway uses, so that the gateway's own sources can be built
// and driven without MATLAB or Octave: by the unit tests of its checks and
// by the fuzz target. The arrays are plain data (see
// mex_arrays_for_testing.h); an error exit throws MexErrorForTesting.
//
// It is strict where MATLAB leaves things undefined: reading the data of an
// array that is not a full real double array, the scalar of an empty
// array, or a cell beyond the end of a cell array aborts the process, and
// every array's data is exactly as long as its element count, so a read
// past it is a heap overflow that AddressSanitizer reports.
#pragma once

#include <cstddef>

struct mxArray;
using mwSize = std::size_t;
using mwIndex = std::size_t;
enum mxComplexity { mxREAL = 0, mxCOMPLEX = 1 };
// MATLAB's numbering of the classes.
enum mxClassID {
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
  mxFUNCTION_CLASS,
};

extern "C" {

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsNumeric(const mxArray* array);
bool mxIsLogical(const mxArray* array);
bool mxIsCell(const mxArray* array);
bool mxIsStruct(const mxArray* array);
bool mxIsChar(const mxArray* array);
int mxGetNumberOfFields(const mxArray* array);
const char* mxGetFieldNameByNumber(const mxArray* array, int number);
mxArray* mxGetField(const mxArray* array, mwIndex index, const char* name);
int mxGetString(const mxArray* array, char* text, mwSize size);
const char* mxGetClassName(const mxArray* array);
mxClassID mxGetClassID(const mxArray* array);
void* mxGetData(const mxArray* array);
double mxGetScalar(const mxArray* array);
double* mxGetPr(const mxArray* array);
mxArray* mxGetCell(const mxArray* array, mwIndex index);
void mxSetCell(mxArray* array, mwIndex index, mxArray* value);
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity);
mxArray* mxCreateCellMatrix(mwSize m, mwSize n);

void* mxCalloc(std::size_t count, std::size_t size);
void mxFree(void* block);

int mexPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
int mexEvalString(const char* command);
void mexWarnMsgIdAndTxt(const char* identifier, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
[[noreturn]] void mexErrMsgTxt(const char* message);
[[noreturn]] void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

}  // extern "C"
