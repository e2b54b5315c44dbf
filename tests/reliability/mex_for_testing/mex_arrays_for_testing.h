// The test side of the MEX stand-in: making input arrays, reading result
// arrays, and the frame of one call (what it printed, what it still held
// from mxCalloc, how it ended).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "mex.h"

namespace velmora::mex_for_testing {

// The classes of array a call can be handed.
enum class ArrayClass {
  kRealDouble,
  kComplexDouble,
  kSparseDouble,
  kSingle,
  kInt8,
  kUint8,
  kInt16,
  kUint16,
  kInt32,
  kUint32,
  kInt64,
  kUint64,
  kLogical,
  kCharacter,
  kCell,
  kStructure,
  kFunctionHandle,
};

// The error exit of mexErrMsgTxt and mexErrMsgIdAndTxt (an empty
// identifier for the former).
struct MexErrorForTesting {
  std::string identifier;
  std::string message;
};

// An m-by-n array of a numeric, logical or character class holding values
// in MATLAB's element order; values.size() must be m*n. An integer class
// holds each value as MATLAB converts it (rounded to the nearest, halves
// away from zero, saturated, NaN as 0), single the nearest float; the
// array's values (valuesOf, mxGetScalar) are then those. Every array lives
// until destroyAllArrays().
mxArray* newArray(ArrayClass arrayClass, std::size_t m, std::size_t n,
                  const std::vector<double>& values);
mxArray* newDoubleArray(std::size_t m, std::size_t n, const std::vector<double>& values);
mxArray* newScalar(double value);
// A 1-by-values.size() row of doubles.
mxArray* newRow(const std::vector<double>& values);
// A real double array that claims m*n elements but holds only the given
// values, for calls whose element counts no machine could hold: any read
// past the values is a heap overflow.
mxArray* newClaimedDoubleArray(std::size_t m, std::size_t n,
                               const std::vector<double>& values);
// An m-by-n cell array whose cells hold no array until mxSetCell.
mxArray* newCellArray(std::size_t m, std::size_t n);
// A 1-by-n char array of the text (ASCII), and a 1-by-1 struct of the
// given fields.
mxArray* newString(const std::string& text);
mxArray* newStruct(const std::vector<std::pair<std::string, mxArray*>>& fields);
// An array of the cell, struct or function handle class with m*n elements.
mxArray* newOpaqueArray(ArrayClass arrayClass, std::size_t m, std::size_t n);

// Frees every array made so far, by the test or by a call.
void destroyAllArrays();

// The class of a result, its size and its data.
ArrayClass classOf(const mxArray* array);
std::vector<double> valuesOf(const mxArray* array);

// One call of mexFunction in a fresh frame: nrhs input slots (exactly that
// many, so reading beyond them is a heap overflow) and max(nlhs, 1) result
// slots. What the call still holds from mxCalloc is reclaimed at its end,
// as MATLAB does.
struct CallOutcome {
  bool failed = false;
  MexErrorForTesting error;
  std::vector<mxArray*> results;  // max(nlhs, 1) slots, null when not set
  std::string printed;            // everything mexPrintf was given
  std::vector<MexErrorForTesting> warnings;  // mexWarnMsgIdAndTxt's, in order
  long callocCount = 0;           // mxCalloc requests during the call
  long arraysCreated = 0;         // mxCreate... calls during the call
};
CallOutcome callMexFunction(int nlhs, const std::vector<const mxArray*>& inputs);

// The same frame around any function of the gateway, for driving one of
// its steps alone.
template <typename Step>
CallOutcome inMexFrame(Step step);

// The frame's bookkeeping, used by inMexFrame.
void beginFrame();
CallOutcome endFrame();

template <typename Step>
CallOutcome inMexFrame(Step step) {
  beginFrame();
  bool failed = false;
  MexErrorForTesting error;
  try {
    step();
  } catch (const MexErrorForTesting& caught) {
    failed = true;
    error = caught;
  }
  CallOutcome outcome = endFrame();
  outcome.failed = failed;
  outcome.error = error;
  return outcome;
}

}  // namespace velmora::mex_for_testing
