// The test double of MATLAB's matrix library, libmx.dll: plain arrays of
// the classes the gateway is handed, and mxCalloc blocks that the end of
// a call reclaims. Strict where MATLAB leaves things undefined: reading
// the doubles of an array that holds none, or a cell past the end, aborts.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "mex_doubles.h"

// Arrays made for the test side and arrays made by the gateway both pass through newArray, which
// enters them in one registry; the accessors then read the fields of this struct directly. Memory
// from mxCalloc is tracked in a separate set, so a call's blocks can be counted and released while
// its result arrays stay readable. Pointers in elements are not owned: a nested array is in the
// registry itself and is deleted from there. A broken precondition ends in require, which aborts
// the process.
struct mxArray_tag {
  mxClassID arrayClass = mxDOUBLE_CLASS;
  std::size_t m = 0, n = 0;
  bool complex = false, sparse = false;
  std::vector<double> doubles;
  std::vector<mxArray*> elements;  // cells, or the fields of a 1-by-1 struct
  std::vector<std::string> fieldNames;
  std::string text;
};

namespace {

std::vector<mxArray*>& arrays() {
  static std::vector<mxArray*> made;
  return made;
}

// Holds the blocks handed out by mxCalloc and not yet given back; mxFree and the reclaim at a
// call's end both take them out.
std::set<void*>& blocks() {
  static std::set<void*> held;
  return held;
}

mxArray* newArray(mxClassID arrayClass, int m, int n) {
  mxArray* array = new mxArray;
  array->arrayClass = arrayClass;
  array->m = static_cast<std::size_t>(m);
  array->n = static_cast<std::size_t>(n);
  arrays().push_back(array);
  return array;
}

std::size_t count(const mxArray* array) { return array->m * array->n; }

// Unlike assert, this still checks in a build with NDEBUG.
void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" {

// Reads m * n values in column order and keeps them as doubles whatever arrayClass says, so an
// int8 array made here passes mxGetScalar but aborts in mxGetData and mxGetPr.
mxArray* velmoraDoubleNumbers(mxClassID arrayClass, int m, int n, const double* values) {
  mxArray* array = newArray(arrayClass, m, n);
  array->doubles.assign(values, values + count(array));
  return array;
}

mxArray* velmoraDoubleFlagged(int m, int n, const double* values, bool complex, bool sparse) {
  mxArray* array = velmoraDoubleNumbers(mxDOUBLE_CLASS, m, n, values);
  array->complex = complex;
  array->sparse = sparse;
  return array;
}

// An array with a class and a size but no numbers. Cells start as null pointers, so a 1-by-2 cell
// array holds two nulls until mxSetCell_700 fills them.
mxArray* velmoraDoubleOpaque(mxClassID arrayClass, int m, int n) {
  mxArray* array = newArray(arrayClass, m, n);
  if (arrayClass == mxCELL_CLASS) array->elements.assign(count(array), nullptr);
  return array;
}

mxArray* velmoraDoubleString(const char* text) {
  mxArray* array = newArray(mxCHAR_CLASS, 1, static_cast<int>(std::strlen(text)));
  array->text = text;
  return array;
}

mxArray* velmoraDoubleStruct(int fields, const char* const* names, mxArray* const* values) {
  mxArray* array = newArray(mxSTRUCT_CLASS, 1, 1);
  for (int k = 0; k < fields; ++k) {
    array->fieldNames.push_back(names[k]);
    array->elements.push_back(values[k]);
  }
  return array;
}

void velmoraDoubleFreeArrays() {
  // One flat pass suffices: deleting a cell or struct does not touch its elements, so a value
  // shared by two containers is still deleted once.
  for (mxArray* array : arrays()) delete array;
  arrays().clear();
}

int velmoraDoubleBlocksHeld() { return static_cast<int>(blocks().size()); }

void velmoraDoubleReclaimBlocks() {
  // Uses std::free rather than mxFree, which would erase from the set while this loop is iterating
  // over it.
  for (void* block : blocks()) std::free(block);
  blocks().clear();
}

std::size_t mxGetM(const mxArray* array) { return array->m; }
std::size_t mxGetN(const mxArray* array) { return array->n; }
bool mxIsDouble(const mxArray* array) { return array->arrayClass == mxDOUBLE_CLASS; }
bool mxIsComplex(const mxArray* array) { return array->complex; }
bool mxIsSparse(const mxArray* array) { return array->sparse; }
bool mxIsNumeric(const mxArray* array) {
  // Relies on the numeric classes being contiguous in mxClassID; logical and char lie below
  // mxDOUBLE_CLASS and so do not count.
  return array->arrayClass >= mxDOUBLE_CLASS && array->arrayClass <= mxUINT64_CLASS;
}
bool mxIsLogical(const mxArray* array) { return array->arrayClass == mxLOGICAL_CLASS; }
bool mxIsCell(const mxArray* array) { return array->arrayClass == mxCELL_CLASS; }
bool mxIsStruct(const mxArray* array) { return array->arrayClass == mxSTRUCT_CLASS; }
bool mxIsChar(const mxArray* array) { return array->arrayClass == mxCHAR_CLASS; }

int mxGetNumberOfFields(const mxArray* array) {
  return static_cast<int>(array->fieldNames.size());
}

const char* mxGetFieldNameByNumber(const mxArray* array, int number) {
  require(number >= 0 && static_cast<std::size_t>(number) < array->fieldNames.size());
  return array->fieldNames[static_cast<std::size_t>(number)].c_str();
}

mxArray* mxGetField_700(const mxArray* array, mwIndex index, const char* name) {
  require(array->arrayClass == mxSTRUCT_CLASS && index == 0);
  // The first field of a matching name wins; an unknown name gives null rather than an abort.
  for (std::size_t k = 0; k < array->fieldNames.size(); ++k)
    if (array->fieldNames[k] == name) return array->elements[k];
  return nullptr;
}

int mxGetString_700(const mxArray* array, char* text, mwSize size) {
  // A size of 0 has no room even for the terminator, and subtracting 1 from it as a size_t would
  // wrap.
  if (array->arrayClass != mxCHAR_CLASS || size <= 0) return 1;
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  const std::size_t copied = array->text.size() < room ? array->text.size() : room;
  std::memcpy(text, array->text.data(), copied);
  text[copied] = '\0';
  // Returns 1 when the text was cut: "Minka" with size 4 stores "Min" and gives 1, with size 6 it
  // fits whole and gives 0.
  return copied == array->text.size() ? 0 : 1;
}

const char* mxGetClassName(const mxArray* array) {
  // Indexed by the class number, so the order must match mxClassID, with "double" at 6.
  static const char* const names[] = {"unknown", "cell",   "struct", "logical",  "char",
                                      "void",    "double", "single", "int8",     "uint8",
                                      "int16",   "uint16", "int32",  "uint32",   "int64",
                                      "uint64",  "function_handle"};
  return names[array->arrayClass];
}

mxClassID mxGetClassID(const mxArray* array) { return array->arrayClass; }

void* mxGetData(const mxArray* array) {
  require(array->arrayClass == mxDOUBLE_CLASS);
  return const_cast<double*>(array->doubles.data());
}

double mxGetScalar(const mxArray* array) {
  require(!array->doubles.empty());
  return array->doubles[0];
}

double* mxGetPr(const mxArray* array) {
  require(array->arrayClass == mxDOUBLE_CLASS && !array->complex);
  return const_cast<double*>(array->doubles.data());
}

mxArray* mxGetCell_700(const mxArray* array, mwIndex index) {
  require(array->arrayClass == mxCELL_CLASS && index >= 0 &&
          static_cast<std::size_t>(index) < array->elements.size());
  return array->elements[static_cast<std::size_t>(index)];
}

void mxSetCell_700(mxArray* array, mwIndex index, mxArray* value) {
  require(array->arrayClass == mxCELL_CLASS && index >= 0 &&
          static_cast<std::size_t>(index) < array->elements.size());
  // Only the pointer is stored; a value replaced here stays in the registry until the arrays are
  // freed.
  array->elements[static_cast<std::size_t>(index)] = value;
}

mxArray* mxCreateDoubleMatrix_700(mwSize m, mwSize n, mxComplexity complexity) {
  require(m >= 0 && n >= 0 && complexity == mxREAL);
  mxArray* array = newArray(mxDOUBLE_CLASS, m, n);
  array->doubles.assign(count(array), 0.0);
  return array;
}

mxArray* mxCreateCellMatrix_700(mwSize m, mwSize n) {
  require(m >= 0 && n >= 0);
  return velmoraDoubleOpaque(mxCELL_CLASS, m, n);
}

void* mxCalloc(std::size_t count, std::size_t size) {
  void* block = std::calloc(count, size);
  // Checked before the insert, so the set never holds null.
  require(block != nullptr);
  blocks().insert(block);
  return block;
}

void mxFree(void* block) {
  if (block == nullptr) return;
  // Erasing first catches a second free of the same block, or a pointer that mxCalloc did not
  // give, before std::free sees it.
  require(blocks().erase(block) == 1);
  std::free(block);
}

}  // extern "C"
