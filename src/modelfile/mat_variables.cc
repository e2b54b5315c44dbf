/*
 * Opens a MAT file through matio, and a version 7.3 one through HDF5 as well, and turns its
 * variables into plain vectors and strings once their class, shape and stored size have been
 * checked. MatFile owns both handles; its read hands out an owned variable, which doubleMatrix,
 * columnCell and textRow then check and convert. columnCell returns pointers into the variable it
 * is given, so that variable must outlive them, while the other two return copies. Failures found
 * here go through MatFile::fail, which puts the path in front of the message and throws.
 */
#include "modelfile/mat_variables.h"

#include <hdf5.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "modelfile/mat73_variables.h"
#include "modelfile/mat_structure.h"
#include "modelfile/model_file_error.h"
#include "modelfile/quiet_hdf5.h"

namespace velmora::modelfile {
namespace {

// The product of the dimensions: 3-by-2 gives 6, and one dimension of 0 makes the whole count 0.
std::size_t entriesOf(const matvar_t& variable) {
  std::size_t count = 1;
  for (int k = 0; k < variable.rank; ++k) count *= variable.dims[k];
  return count;
}

std::string sizeText(std::size_t size) { return size == kAnySize ? "N" : std::to_string(size); }

// Two dimensions read "3-by-2"; any other rank is named first, as in "3-dimensional
// (2-by-2-by-2)".
std::string dimensionsOf(const matvar_t& variable) {
  std::string text;
  for (int k = 0; k < variable.rank; ++k)
    text += (k == 0 ? "" : "-by-") + std::to_string(variable.dims[k]);
  return variable.rank == 2 ? text
                            : std::to_string(variable.rank) + "-dimensional (" + text + ")";
}

const char* classNameOf(const matvar_t& variable) {
  switch (variable.class_type) {
    case MAT_C_DOUBLE: return "double";
    case MAT_C_SINGLE: return "single";
    case MAT_C_INT8: return "int8";
    case MAT_C_UINT8: return "uint8";
    case MAT_C_INT16: return "int16";
    case MAT_C_UINT16: return "uint16";
    case MAT_C_INT32: return "int32";
    case MAT_C_UINT32: return "uint32";
    case MAT_C_INT64: return "int64";
    case MAT_C_UINT64: return "uint64";
    case MAT_C_CHAR: return "char";
    case MAT_C_CELL: return "cell";
    case MAT_C_STRUCT: return "struct";
    case MAT_C_SPARSE: return "sparse";
    case MAT_C_OBJECT: return "object";
    case MAT_C_FUNCTION: return "function handle";
    default: return "unknown";
  }
}

// "a 3-by-2 single matrix", "a 1-by-4 char array", "2-by-2-by-2".
std::string describe(const matvar_t& variable) {
  // A cell or struct gets no noun after its class, so the text ends "a 2-by-1 cell".
  const bool isMatrix = variable.class_type != MAT_C_CELL &&
                        variable.class_type != MAT_C_STRUCT &&
                        variable.class_type != MAT_C_CHAR;
  return std::string("a ") + dimensionsOf(variable) + " " +
         (variable.isComplex ? "complex " : "") + classNameOf(variable) +
         (isMatrix ? " matrix" : variable.class_type == MAT_C_CHAR ? " array" : "");
}

// A matrix without entries matches every shape that may have none.
bool hasShape(const matvar_t& variable, const Shape& shape) {
  // This must come first: the lines below read dims[0] and dims[1]. It also refuses an array of
  // three dimensions that has no entries.
  if (variable.rank != 2) return false;
  const auto matches = [](std::size_t size, std::size_t wanted) {
    return wanted == kAnySize || size == wanted;
  };
  if (matches(variable.dims[0], shape.rows) && matches(variable.dims[1], shape.columns))
    return true;
  // The exact size did not match, but an empty matrix still passes if the wanted shape could
  // itself be empty. A 0-by-0 matrix passes for N-by-1, where the rows may be 0, but not for
  // 1-by-1.
  const bool mayBeEmpty = shape.rows == kAnySize || shape.rows == 0 ||
                          shape.columns == kAnySize || shape.columns == 0;
  return entriesOf(variable) == 0 && mayBeEmpty;
}

[[noreturn]] void failShape(const MatFile& file, const matvar_t& variable,
                            const std::string& what, const std::string& expected,
                            const Shape& shape) {
  file.fail(what + " is not " + expected + ": it is " + describe(variable) +
            (shape.why.empty() ? "" : " (" + shape.why + ")"));
}

// Takes a whole code point, so surrogate pairs must be joined before the call. U+00E9 takes the
// second branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits, 0x29, give 0xA9.
void appendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 code units as UTF-8; false for a surrogate without its pair.
bool utf8FromUtf16(const std::uint16_t* units, std::size_t length, std::string& text) {
  for (std::size_t i = 0; i < length; ++i) {
    std::uint32_t code = units[i];
    // The branch below steps over the second unit of a pair, so a low surrogate met here has no
    // high one before it.
    if (code >= 0xDC00 && code < 0xE000) return false;
    if (code >= 0xD800 && code < 0xDC00) {
      if (i + 1 >= length || units[i + 1] < 0xDC00 || units[i + 1] >= 0xE000) return false;
      // Each half carries ten bits, and ++i consumes the second unit. D83D DE00 gives 0x10000 +
      // 0xF400 + 0x200 = U+1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00u);
    }
    appendUtf8(text, code);
  }
  return true;
}

// Whether bytes are UTF-8: each character in its shortest form, no
// surrogate, nothing past U+10FFFF.
bool isUtf8(const unsigned char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length;) {
    const unsigned lead = bytes[i];
    // The number of bytes that follow the lead byte, with 4 marking a byte that cannot lead. 0x80
    // to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start an overlong form, and 0xF5
    // and up would pass U+10FFFF.
    const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1
                              : lead >= 0xE0 && lead < 0xF0             ? 2
                              : lead >= 0xF0 && lead < 0xF5             ? 3
                                                                        : 4;
    // The second test refuses a character cut off by the end, before the loop below reads its
    // bytes.
    if (extra == 4 || i + extra >= length) return false;
    // The mask drops the length marker from the lead byte: 0x1F for one following byte, 0x0F for
    // two, 0x07 for three.
    std::uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    // The least code point that needs each length, indexed by extra. E0 81 81 decodes to 0x41,
    // below 0x800, and is refused.
    const std::uint32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    if (code < shortest[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
      return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

MatFile::MatFile(const std::string& path) : path_(path) {
  // A file whose element sizes do not fit its bytes can keep matio
  // reading for minutes; such a file is refused before it is opened.
  std::error_code error;
  // With an error code is_regular_file does not throw, so a missing path skips the structure check
  // and is left for Mat_Open to fail on.
  const bool version73 = std::filesystem::is_regular_file(path, error) && checkMatStructure(path);
  // Cleared so that a value left by the checks above is not reported as the reason that opening
  // failed.
  errno = 0;
  {
    const QuietHdf5 quiet;
    // matio opens a version 7.3 file whose HDF5 part cannot be read as one
    // without variables.
    if (version73) {
      hdf5_ = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
      if (hdf5_ < 0) fail("cannot be read as a MAT file: its HDF5 part is cut short or damaged");
    }
    file_ = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
  }
  // A constructor that throws does not run the destructor, so the HDF5 handle has to be closed
  // here before fail.
  if (file_ == nullptr && hdf5_ >= 0) {
    const QuietHdf5 quiet;
    H5Fclose(hdf5_);
    hdf5_ = -1;
  }
  if (file_ == nullptr)
    fail(errno != 0 && errno != EINVAL
             ? std::string("cannot be read as a MAT file: ") + std::strerror(errno)
             : "cannot be read as a MAT file");
}

MatFile::~MatFile() {
  const QuietHdf5 quiet;
  if (file_ != nullptr) Mat_Close(file_);
  if (hdf5_ >= 0) H5Fclose(hdf5_);
}

void MatFile::fail(const std::string& what) const { throw ModelFileError(path_ + ": " + what); }

// H5Lexists returns a negative value on error, so a failed look-up counts as absent. "#refs#" is
// the group where a version 7.3 file keeps the contents of its cells, not a variable, and is
// reported as absent.
bool MatFile::has(const char* name) const {
  const QuietHdf5 quiet;
  // matio's look-up in a version 7.3 file reads its cells' elements'
  // names (modelfile/mat73_variables.h says why that is slow); HDF5 finds the
  // link.
  if (hdf5_ >= 0) return std::strcmp(name, "#refs#") != 0 && H5Lexists(hdf5_, name, H5P_DEFAULT) > 0;
  // Reads the variable's header without its data; Matvar frees it on return.
  const Matvar info(Mat_VarReadInfo(file_, name));
  return info != nullptr;
}

Matvar MatFile::read(const char* name, const std::string& ifMissing) const {
  if (!has(name)) fail(std::string("holds no ") + name + (ifMissing.empty() ? "" : ": ") + ifMissing);
  const QuietHdf5 quiet;
  // A null result from the HDF5 reader is no failure: the variable is then read through matio
  // below.
  if (hdf5_ >= 0)
    if (Matvar variable = readMat73Variable(hdf5_, name)) return variable;
  Matvar variable(Mat_VarRead(file_, name));
  if (variable == nullptr)
    fail(std::string("cannot read ") + name + ": the file is cut short or damaged");
  return variable;
}

std::vector<double> doubleMatrix(const MatFile& file, const matvar_t* variable,
                                 const std::string& what, const Shape& shape) {
  const std::string expected =
      "a real " + sizeText(shape.rows) + "-by-" + sizeText(shape.columns) + " double matrix";
  if (variable == nullptr) file.fail(what + " is missing from its cell");
  // Nothing is converted: a single or integer matrix is refused even if its shape is right.
  if (variable->class_type != MAT_C_DOUBLE || variable->isComplex || !hasShape(*variable, shape))
    failShape(file, *variable, what, expected, shape);
  const std::size_t count = entriesOf(*variable);
  // The stored bytes are compared with the dimensions before the copy, since the copy trusts
  // count: a 3-by-2 matrix needs 48 bytes. An empty matrix may have null data and gives an empty
  // vector.
  if (count > 0 && (variable->data == nullptr || variable->data_size != sizeof(double) ||
                    variable->nbytes < count * sizeof(double)))
    file.fail(what + " is damaged: it holds fewer entries than its size says");
  const auto* data = static_cast<const double*>(variable->data);
  return std::vector<double>(data, data + count);
}

std::vector<const matvar_t*> columnCell(const MatFile& file, const matvar_t& variable,
                                        const std::string& what, const Shape& shape) {
  const Shape column{shape.rows, 1, shape.why};
  if (variable.class_type != MAT_C_CELL || !hasShape(variable, column))
    failShape(file, variable, what, "a " + sizeText(shape.rows) + "-by-1 cell", column);
  // The entries still belong to variable. A null one is passed on, for doubleMatrix or textRow to
  // report under its own name.
  std::vector<const matvar_t*> entries;
  const std::size_t count = entriesOf(variable);
  if (count > 0 && variable.data == nullptr) file.fail(what + " is damaged: its entries are missing");
  for (std::size_t i = 0; i < count; ++i)
    entries.push_back(static_cast<matvar_t* const*>(variable.data)[i]);
  return entries;
}

std::string textRow(const MatFile& file, const matvar_t* variable, const std::string& what) {
  if (variable == nullptr) file.fail(what + " is missing from its cell");
  const Shape row{1, kAnySize, ""};
  if (variable->class_type != MAT_C_CHAR || !hasShape(*variable, row))
    failShape(file, *variable, what, "a row of text", row);
  const std::size_t length = entriesOf(*variable);
  std::string text;
  // Returns before the data is looked at, since empty text, such as a 0-by-0 char array, may have
  // none.
  if (length == 0) return text;
  if (variable->data == nullptr ||
      (variable->data_size != 1 && variable->data_size != 2) ||
      variable->nbytes < length * static_cast<std::size_t>(variable->data_size))
    file.fail(what + " is damaged: it holds fewer characters than its size says");
  const auto* bytes = static_cast<const unsigned char*>(variable->data);
  // Must be tested before the one-byte case, which would turn each byte into a character of its
  // own: the bytes C3 A9 would come out as two characters instead of one.
  if (variable->data_type == MAT_T_UTF8) {
    // Stored as UTF-8: the size counts characters, the bytes may be more.
    if (!isUtf8(bytes, variable->nbytes)) file.fail(what + " is not text: it is not valid UTF-8");
    return std::string(reinterpret_cast<const char*>(bytes), variable->nbytes);
  }
  if (variable->data_size == 1) {
    // One byte a character: the characters U+0000 to U+00FF.
    for (std::size_t i = 0; i < length; ++i) appendUtf8(text, bytes[i]);
    return text;
  }
  if (!utf8FromUtf16(static_cast<const std::uint16_t*>(variable->data), length, text))
    file.fail(what + " is not text: it holds half of a UTF-16 surrogate pair");
  return text;
}

}  // namespace velmora::modelfile
