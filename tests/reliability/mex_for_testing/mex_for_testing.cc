#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "mex_arrays_for_testing.h"

using velmora::mex_for_testing::ArrayClass;

struct mxArray {
  ArrayClass arrayClass = ArrayClass::kRealDouble;
  std::size_t m = 0;
  std::size_t n = 0;
  // Exactly `stored` doubles: m*n, or fewer for a claimed array.
  std::unique_ptr<double[]> data;
  std::size_t stored = 0;
  // A single or integer array's elements, exactly m*n of them.
  std::unique_ptr<unsigned char[]> typed;
  std::vector<mxArray*> cells;  // a cell array's m*n cells
  std::string text;             // a char array's
  std::vector<std::pair<std::string, mxArray*>> fields;  // a 1-by-1 struct's
};

namespace velmora::mex_for_testing {
namespace {

std::vector<std::unique_ptr<mxArray>>& allArrays() {
  static std::vector<std::unique_ptr<mxArray>> arrays;
  return arrays;
}

struct Frame {
  std::string printed;
  std::vector<MexErrorForTesting> warnings;
  long callocCount = 0;
  long arraysCreated = 0;
  std::unordered_set<void*> held;
};

Frame& frame() {
  static Frame current;
  return current;
}

[[noreturn]] void misuse(const char* what) {
  std::fprintf(stderr, "MEX stand-in: the gateway %s\n", what);
  std::abort();
}

mxArray* keep(std::unique_ptr<mxArray> array) {
  allArrays().push_back(std::move(array));
  return allArrays().back().get();
}

// MATLAB's conversion of a double to an integer class.
template <typename Integer>
Integer matlabInteger(double value) {
  using Limits = std::numeric_limits<Integer>;
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded <= static_cast<double>(Limits::min())) return Limits::min();
  if (rounded >= static_cast<double>(Limits::max())) return Limits::max();
  return static_cast<Integer>(rounded);
}

// Stores the values as elements of type Element and makes the doubles the
// values those elements hold.
template <typename Element, typename Convert>
void storeTyped(mxArray& array, Convert convert) {
  array.typed.reset(new unsigned char[array.stored * sizeof(Element)]);
  for (std::size_t i = 0; i < array.stored; ++i) {
    const Element element = convert(array.data[i]);
    std::memcpy(array.typed.get() + i * sizeof(Element), &element, sizeof(Element));
    array.data[i] = static_cast<double>(element);
  }
}

void storeTypedElements(mxArray& array) {
  switch (array.arrayClass) {
    case ArrayClass::kSingle:
      return storeTyped<float>(array, [](double v) { return static_cast<float>(v); });
    case ArrayClass::kInt8: return storeTyped<std::int8_t>(array, matlabInteger<std::int8_t>);
    case ArrayClass::kUint8: return storeTyped<std::uint8_t>(array, matlabInteger<std::uint8_t>);
    case ArrayClass::kInt16: return storeTyped<std::int16_t>(array, matlabInteger<std::int16_t>);
    case ArrayClass::kUint16:
      return storeTyped<std::uint16_t>(array, matlabInteger<std::uint16_t>);
    case ArrayClass::kInt32: return storeTyped<std::int32_t>(array, matlabInteger<std::int32_t>);
    case ArrayClass::kUint32:
      return storeTyped<std::uint32_t>(array, matlabInteger<std::uint32_t>);
    case ArrayClass::kInt64: return storeTyped<std::int64_t>(array, matlabInteger<std::int64_t>);
    case ArrayClass::kUint64:
      return storeTyped<std::uint64_t>(array, matlabInteger<std::uint64_t>);
    default: return;
  }
}

mxArray* makeArray(ArrayClass arrayClass, std::size_t m, std::size_t n,
                   const std::vector<double>& values) {
  auto array = std::make_unique<mxArray>();
  array->arrayClass = arrayClass;
  array->m = m;
  array->n = n;
  array->stored = values.size();
  array->data.reset(new double[values.size()]);
  for (std::size_t i = 0; i < values.size(); ++i) array->data[i] = values[i];
  storeTypedElements(*array);
  return keep(std::move(array));
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 0)))
#endif
std::string format(const char* text, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, text, copy);
  va_end(copy);
  std::string formatted(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::vsnprintf(formatted.data(), formatted.size() + 1, text, args);
  return formatted;
}

bool isNumericClass(ArrayClass arrayClass) {
  switch (arrayClass) {
    case ArrayClass::kRealDouble:
    case ArrayClass::kComplexDouble:
    case ArrayClass::kSparseDouble:
    case ArrayClass::kSingle:
    case ArrayClass::kInt8:
    case ArrayClass::kUint8:
    case ArrayClass::kInt16:
    case ArrayClass::kUint16:
    case ArrayClass::kInt32:
    case ArrayClass::kUint32:
    case ArrayClass::kInt64:
    case ArrayClass::kUint64:
      return true;
    default:
      return false;
  }
}

}  // namespace

mxArray* newArray(ArrayClass arrayClass, std::size_t m, std::size_t n,
                  const std::vector<double>& values) {
  if (values.size() != m * n) misuse("test made an array of the wrong size");
  return makeArray(arrayClass, m, n, values);
}

mxArray* newDoubleArray(std::size_t m, std::size_t n, const std::vector<double>& values) {
  return newArray(ArrayClass::kRealDouble, m, n, values);
}

mxArray* newScalar(double value) { return newDoubleArray(1, 1, {value}); }

mxArray* newRow(const std::vector<double>& values) {
  return newDoubleArray(1, values.size(), values);
}

mxArray* newClaimedDoubleArray(std::size_t m, std::size_t n,
                               const std::vector<double>& values) {
  return makeArray(ArrayClass::kRealDouble, m, n, values);
}

mxArray* newCellArray(std::size_t m, std::size_t n) {
  mxArray* array = makeArray(ArrayClass::kCell, m, n, {});
  array->cells.assign(m * n, nullptr);
  return array;
}

mxArray* newString(const std::string& text) {
  mxArray* array = makeArray(ArrayClass::kCharacter, 1, text.size(), {});
  array->text = text;
  return array;
}

mxArray* newStruct(const std::vector<std::pair<std::string, mxArray*>>& fields) {
  mxArray* array = makeArray(ArrayClass::kStructure, 1, 1, {});
  array->fields = fields;
  return array;
}

mxArray* newOpaqueArray(ArrayClass arrayClass, std::size_t m, std::size_t n) {
  if (arrayClass == ArrayClass::kCell) return newCellArray(m, n);
  return makeArray(arrayClass, m, n, {});
}

void destroyAllArrays() { allArrays().clear(); }

ArrayClass classOf(const mxArray* array) { return array->arrayClass; }

std::vector<double> valuesOf(const mxArray* array) {
  return std::vector<double>(array->data.get(), array->data.get() + array->stored);
}

void beginFrame() {
  frame().printed.clear();
  frame().warnings.clear();
  frame().callocCount = 0;
  frame().arraysCreated = 0;
  frame().held.clear();
}

CallOutcome endFrame() {
  CallOutcome outcome;
  outcome.printed = frame().printed;
  outcome.warnings = frame().warnings;
  outcome.callocCount = frame().callocCount;
  outcome.arraysCreated = frame().arraysCreated;
  for (void* block : frame().held) std::free(block);
  frame().held.clear();
  return outcome;
}

CallOutcome callMexFunction(int nlhs, const std::vector<const mxArray*>& inputs) {
  const int nrhs = static_cast<int>(inputs.size());
  std::unique_ptr<const mxArray*[]> prhs(new const mxArray*[inputs.size()]);
  for (std::size_t i = 0; i < inputs.size(); ++i) prhs[i] = inputs[i];
  const std::size_t slots = nlhs > 1 ? static_cast<std::size_t>(nlhs) : 1;
  std::unique_ptr<mxArray*[]> plhs(new mxArray*[slots]());
  CallOutcome outcome =
      inMexFrame([&] { mexFunction(nlhs, plhs.get(), nrhs, prhs.get()); });
  outcome.results.assign(plhs.get(), plhs.get() + slots);
  return outcome;
}

}  // namespace velmora::mex_for_testing

using namespace velmora::mex_for_testing;

extern "C" {

std::size_t mxGetM(const mxArray* array) { return array->m; }
std::size_t mxGetN(const mxArray* array) { return array->n; }
bool mxIsDouble(const mxArray* array) {
  return array->arrayClass == ArrayClass::kRealDouble ||
         array->arrayClass == ArrayClass::kComplexDouble ||
         array->arrayClass == ArrayClass::kSparseDouble;
}
bool mxIsComplex(const mxArray* array) {
  return array->arrayClass == ArrayClass::kComplexDouble;
}
bool mxIsSparse(const mxArray* array) {
  return array->arrayClass == ArrayClass::kSparseDouble;
}
bool mxIsNumeric(const mxArray* array) { return isNumericClass(array->arrayClass); }
bool mxIsLogical(const mxArray* array) {
  return array->arrayClass == ArrayClass::kLogical;
}
bool mxIsCell(const mxArray* array) { return array->arrayClass == ArrayClass::kCell; }
bool mxIsStruct(const mxArray* array) { return array->arrayClass == ArrayClass::kStructure; }
bool mxIsChar(const mxArray* array) { return array->arrayClass == ArrayClass::kCharacter; }

int mxGetNumberOfFields(const mxArray* array) {
  if (array->arrayClass != ArrayClass::kStructure) misuse("counted the fields of a non-struct");
  return static_cast<int>(array->fields.size());
}

const char* mxGetFieldNameByNumber(const mxArray* array, int number) {
  if (array->arrayClass != ArrayClass::kStructure) misuse("named a field of a non-struct");
  if (number < 0 || static_cast<std::size_t>(number) >= array->fields.size())
    misuse("named a field beyond the last");
  return array->fields[static_cast<std::size_t>(number)].first.c_str();
}

mxArray* mxGetField(const mxArray* array, mwIndex index, const char* name) {
  if (array->arrayClass != ArrayClass::kStructure) misuse("read a field of a non-struct");
  if (index >= array->m * array->n) misuse("read a field beyond the struct array's end");
  for (const auto& field : array->fields)
    if (field.first == name) return field.second;
  return nullptr;
}

// As MATLAB: 0 when the whole text and its terminator fit, else 1 with as
// much as fits.
int mxGetString(const mxArray* array, char* text, mwSize size) {
  if (array->arrayClass != ArrayClass::kCharacter) misuse("read the text of a non-char array");
  if (size == 0) return 1;
  const std::size_t copied = std::min(array->text.size(), size - 1);
  array->text.copy(text, copied);
  text[copied] = '\0';
  return copied == array->text.size() ? 0 : 1;
}

const char* mxGetClassName(const mxArray* array) {
  switch (array->arrayClass) {
    case ArrayClass::kRealDouble:
    case ArrayClass::kComplexDouble:
    case ArrayClass::kSparseDouble: return "double";
    case ArrayClass::kSingle: return "single";
    case ArrayClass::kInt8: return "int8";
    case ArrayClass::kUint8: return "uint8";
    case ArrayClass::kInt16: return "int16";
    case ArrayClass::kUint16: return "uint16";
    case ArrayClass::kInt32: return "int32";
    case ArrayClass::kUint32: return "uint32";
    case ArrayClass::kInt64: return "int64";
    case ArrayClass::kUint64: return "uint64";
    case ArrayClass::kLogical: return "logical";
    case ArrayClass::kCharacter: return "char";
    case ArrayClass::kCell: return "cell";
    case ArrayClass::kStructure: return "struct";
    case ArrayClass::kFunctionHandle: return "function_handle";
  }
  return "unknown";
}

mxClassID mxGetClassID(const mxArray* array) {
  switch (array->arrayClass) {
    case ArrayClass::kRealDouble:
    case ArrayClass::kComplexDouble:
    case ArrayClass::kSparseDouble: return mxDOUBLE_CLASS;
    case ArrayClass::kSingle: return mxSINGLE_CLASS;
    case ArrayClass::kInt8: return mxINT8_CLASS;
    case ArrayClass::kUint8: return mxUINT8_CLASS;
    case ArrayClass::kInt16: return mxINT16_CLASS;
    case ArrayClass::kUint16: return mxUINT16_CLASS;
    case ArrayClass::kInt32: return mxINT32_CLASS;
    case ArrayClass::kUint32: return mxUINT32_CLASS;
    case ArrayClass::kInt64: return mxINT64_CLASS;
    case ArrayClass::kUint64: return mxUINT64_CLASS;
    case ArrayClass::kLogical: return mxLOGICAL_CLASS;
    case ArrayClass::kCharacter: return mxCHAR_CLASS;
    case ArrayClass::kCell: return mxCELL_CLASS;
    case ArrayClass::kStructure: return mxSTRUCT_CLASS;
    case ArrayClass::kFunctionHandle: return mxFUNCTION_CLASS;
  }
  return mxUNKNOWN_CLASS;
}

// The real data of a full double array, or the elements of a single or
// integer one; anything else (complex, sparse, other classes) is a misuse.
void* mxGetData(const mxArray* array) {
  if (array->arrayClass == ArrayClass::kRealDouble) return array->data.get();
  if (array->typed) return array->typed.get();
  misuse("read the data of an array that is neither a full real double array nor a "
         "single or integer one");
}

double mxGetScalar(const mxArray* array) {
  if (!isNumericClass(array->arrayClass) && array->arrayClass != ArrayClass::kLogical)
    misuse("took the scalar of an array that holds no numbers");
  if (array->m * array->n == 0) misuse("took the scalar of an empty array");
  return array->data[0];
}

double* mxGetPr(const mxArray* array) {
  if (array->arrayClass != ArrayClass::kRealDouble &&
      array->arrayClass != ArrayClass::kComplexDouble)
    misuse("read the data of an array that is not a full double array");
  return array->data.get();
}

mxArray* mxGetCell(const mxArray* array, mwIndex index) {
  if (array->arrayClass != ArrayClass::kCell) misuse("read a cell of a non-cell array");
  if (index >= array->cells.size()) misuse("read a cell beyond the end of a cell array");
  return array->cells[index];
}

void mxSetCell(mxArray* array, mwIndex index, mxArray* value) {
  if (array->arrayClass != ArrayClass::kCell) misuse("set a cell of a non-cell array");
  if (index >= array->cells.size()) misuse("set a cell beyond the end of a cell array");
  array->cells[index] = value;
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity) {
  ++frame().arraysCreated;
  return newArray(complexity == mxREAL ? ArrayClass::kRealDouble : ArrayClass::kComplexDouble,
                  m, n, std::vector<double>(m * n, 0.0));
}

mxArray* mxCreateCellMatrix(mwSize m, mwSize n) {
  ++frame().arraysCreated;
  return newCellArray(m, n);
}

void* mxCalloc(std::size_t count, std::size_t size) {
  void* block = std::calloc(count, size);
  if (block == nullptr) misuse("asked mxCalloc for more memory than there is");
  ++frame().callocCount;
  frame().held.insert(block);
  return block;
}

void mxFree(void* block) {
  if (block == nullptr) return;
  if (frame().held.erase(block) == 0) misuse("freed a block that mxCalloc did not give");
  std::free(block);
}

int mexPrintf(const char* text, ...) {
  va_list args;
  va_start(args, text);
  const std::string formatted = format(text, args);
  va_end(args);
  frame().printed += formatted;
  return static_cast<int>(formatted.size());
}

int mexEvalString(const char*) { return 0; }

void mexWarnMsgIdAndTxt(const char* identifier, const char* text, ...) {
  va_list args;
  va_start(args, text);
  frame().warnings.push_back({identifier, format(text, args)});
  va_end(args);
}

void mexErrMsgTxt(const char* message) { throw MexErrorForTesting{"", message}; }

void mexErrMsgIdAndTxt(const char* identifier, const char* text, ...) {
  va_list args;
  va_start(args, text);
  MexErrorForTesting error{identifier, format(text, args)};
  va_end(args);
  throw error;
}

}  // extern "C"
