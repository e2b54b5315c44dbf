/*
 * Lays out a version 5 MAT file through one buffer, front to back without seeking. The constructor
 * queues the header, each write call appends one variable, and close comes last, flushing the rest
 * and checking the file against the names written. A matrix's size stands before its content, so
 * matrixBytes, contentBytes and elementBytes work it out first and must agree to the byte with
 * what matrixHead, tag, bytes and padding then emit.
 */
#include "cli/write/mat5_file.h"

#include <algorithm>
#include <cstring>

#include "cli/input_error.h"
#include "cli/write/mat_file_check.h"

namespace velmora::cli {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kHeaderTextBytes = 116;
constexpr std::size_t kBufferBytes = 1 << 20;
constexpr std::uint32_t kMiInt8 = 1;
constexpr std::uint32_t kMiUint16 = 4;
constexpr std::uint32_t kMiInt32 = 5;
constexpr std::uint32_t kMiUint32 = 6;
constexpr std::uint32_t kMiDouble = 9;
constexpr std::uint32_t kMiMatrix = 14;
// Array classes go into a matrix's flags and are numbered apart from the element types above: a
// double matrix has class 6, its data type 9.
constexpr std::uint8_t kCellClass = 1;
constexpr std::uint8_t kCharClass = 4;
constexpr std::uint8_t kDoubleClass = 6;

// Rounds up to the 8-byte boundary elements start on: 6 gives 8, 9 gives 16, and 0 stays 0.
std::uint64_t padded(std::uint64_t bytes) { return (bytes + 7) / 8 * 8; }

std::size_t entriesOf(const matvar_t& variable) {
  std::size_t entries = 1;
  for (int k = 0; k < variable.rank; ++k) entries *= variable.dims[k];
  return entries;
}

// The name's element: a small one of up to 4 bytes, as matio writes it,
// or a full tag (an empty name too) and its bytes padded to 8.
std::uint64_t nameBytes(const char* name) {
  const std::size_t length = std::strlen(name);
  // PHI takes 8 bytes, THETA 8 + 8, an empty name only its tag of 8.
  return length >= 1 && length <= 4 ? 8 : 8 + padded(length);
}

// The bytes after a matrix's tag: its flags, dimensions and name, then
// dataBytes.
std::uint64_t matrixBytes(int rank, const char* name, std::uint64_t dataBytes) {
  // The flags take 16 with their tag, the dimensions' tag 8. A matrix of rank 2 named PHI has 16 +
  // 8 + 8 + 8 = 40 bytes before its data.
  return 16 + 8 + padded(4 * static_cast<std::uint64_t>(rank)) + nameBytes(name) + dataBytes;
}

// Declared ahead because a cell makes this and elementBytes call each other.
std::uint64_t contentBytes(const matvar_t& variable);

std::uint64_t elementBytes(const matvar_t& variable, const char* name) {
  return matrixBytes(variable.rank, name, contentBytes(variable));
}

// What follows the name: a cell's elements, each a matrix with its tag,
// or the numbers' data element.
std::uint64_t contentBytes(const matvar_t& variable) {
  const std::size_t entries = entriesOf(variable);
  // The data's tag, then 2 bytes per UTF-16 unit or 8 per double: 3 units of text take 8 + 8,
  // their 6 bytes padded.
  if (variable.class_type != MAT_C_CELL)
    return 8 + padded(entries * (variable.class_type == MAT_C_CHAR ? 2 : 8));
  std::uint64_t bytes = 0;
  const auto* const* elements = static_cast<matvar_t* const*>(variable.data);
  for (std::size_t k = 0; k < entries; ++k) bytes += 8 + elementBytes(*elements[k], "");
  return bytes;
}

std::uint8_t arrayClassOf(const matvar_t& variable, const std::string& path) {
  if (variable.isComplex) throw CliError(path + ": cannot write a complex matrix");
  switch (variable.class_type) {
    case MAT_C_CELL: return kCellClass;
    case MAT_C_CHAR:
      // The sizes count 2 bytes per unit, so text stored any other way falls through to the error.
      if (variable.data_type == MAT_T_UINT16) return kCharClass;
      break;
    case MAT_C_DOUBLE: return kDoubleClass;
    default: break;
  }
  throw CliError(path + ": cannot write " +
                 (variable.name != nullptr ? std::string(variable.name) : "a variable") +
                 ": not a real double matrix, text or a cell of them");
}

}  // namespace

Mat5File::Mat5File(const std::string& path, const std::string& text) : file_(path) {
  // Reserved whole once: bytes never fills it beyond this, and clear keeps the capacity.
  buffer_.reserve(kBufferBytes);
  // As matio writes it: the text and its terminating NUL over spaces,
  // the subsystem offset spaces too, version 0x0100 and "IM".
  unsigned char header[kHeaderBytes];
  std::memset(header, ' ', kHeaderBytes - 4);
  // Text of 116 bytes or more is cut there and loses its NUL, so that it stays out of the fields
  // behind it.
  std::memcpy(header, text.c_str(), std::min(text.size() + 1, kHeaderTextBytes));
  // The version has its low byte first, and IM in this order marks the file little-endian. Numbers
  // are copied as they lie in memory, so the mark holds on a little-endian machine.
  header[124] = 0x00;
  header[125] = 0x01;
  header[126] = 'I';
  header[127] = 'M';
  bytes(header, kHeaderBytes);
}

// A data element's size leaves out the padding after it, while a matrix's counts the padding
// inside it. The field has 32 bits, so larger sizes must not come here.
void Mat5File::tag(std::uint32_t type, std::uint64_t size) {
  const std::uint32_t words[2] = {type, static_cast<std::uint32_t>(size)};
  bytes(words, sizeof words);
}

void Mat5File::bytes(const void* data, std::size_t size) {
  const auto* from = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // Never 0, as a full buffer is flushed at once. With room for 100 bytes and 250 to write, 100
    // go in, the buffer is flushed and 150 follow.
    const std::size_t room = kBufferBytes - buffer_.size();
    const std::size_t taken = std::min(room, size);
    buffer_.insert(buffer_.end(), from, from + taken);
    from += taken;
    size -= taken;
    if (buffer_.size() == kBufferBytes) flush();
  }
}

void Mat5File::padding(std::uint64_t size) {
  static const unsigned char kZeros[8] = {};
  bytes(kZeros, static_cast<std::size_t>(padded(size) - size));
}

void Mat5File::flush() {
  file_.write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

// The tag, flags, dimensions and name of a matrix of bytes after its tag.
void Mat5File::matrixHead(std::uint64_t size, std::uint8_t arrayClass, const std::size_t* dims,
                          int rank, const char* name) {
  tag(kMiMatrix, size);
  tag(kMiUint32, 8);
  // The class is the low byte of the first word. The complex flag stays 0, as arrayClassOf refuses
  // complex matrices.
  const std::uint32_t flags[2] = {arrayClass, 0};
  bytes(flags, sizeof flags);
  tag(kMiInt32, 4 * static_cast<std::uint64_t>(rank));
  for (int k = 0; k < rank; ++k) {
    const auto dim = static_cast<std::int32_t>(dims[k]);
    bytes(&dim, sizeof dim);
  }
  padding(4 * static_cast<std::uint64_t>(rank));
  const std::size_t length = std::strlen(name);
  if (length >= 1 && length <= 4) {
    // The small form packs type and length into one word with the text in the next: PHI gives 3 <<
    // 16 | 1, or 0x00030001.
    const std::uint32_t small = kMiInt8 | static_cast<std::uint32_t>(length) << 16;
    char text[4] = {};
    std::memcpy(text, name, length);
    bytes(&small, sizeof small);
    bytes(text, sizeof text);
    return;
  }
  tag(kMiInt8, length);
  bytes(name, length);
  padding(length);
}

void Mat5File::matrix(const matvar_t& variable, const char* name) {
  const std::uint8_t arrayClass = arrayClassOf(variable, file_.path());
  matrixHead(elementBytes(variable, name), arrayClass, variable.dims, variable.rank, name);
  const std::size_t entries = entriesOf(variable);
  if (arrayClass == kCellClass) {
    const auto* const* elements = static_cast<matvar_t* const*>(variable.data);
    for (std::size_t k = 0; k < entries; ++k) {
      if (elements == nullptr || elements[k] == nullptr)
        throw CliError(file_.path() + ": cannot write a cell without its element");
      // The cell's size counted its elements as unnamed, so the name has to be empty here too.
      matrix(*elements[k], "");
    }
    return;
  }
  const std::uint64_t size = entries * (arrayClass == kCharClass ? 2 : 8);
  if (size > 0 && variable.data == nullptr)
    throw CliError(file_.path() + ": cannot write a matrix without its data");
  // Written for an empty matrix as well, with size 0: contentBytes counted these 8 bytes.
  tag(arrayClass == kCharClass ? kMiUint16 : kMiDouble, size);
  if (size > 0) bytes(variable.data, static_cast<std::size_t>(size));
  padding(size);
}

void Mat5File::write(const matvar_t& variable) {
  const char* name = variable.name != nullptr ? variable.name : "";
  matrix(variable, name);
  written_.emplace_back(name);
}

void Mat5File::write(const char* name, const ColumnCell& cell) {
  const std::size_t elementDims[2] = {cell.rows, cell.columns};
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(cell.rows) * cell.columns * 8;
  // All elements have one shape, so one size serves them all, and doubles need no padding. For 2
  // rows by 3 columns dataBytes is 48 and element 16 + 8 + 8 + 8 + 56 = 96.
  const std::uint64_t element = matrixBytes(2, "", 8 + dataBytes);
  const std::size_t dims[2] = {cell.cells, 1};
  matrixHead(matrixBytes(2, name, cell.cells * (8 + element)), kCellClass, dims, 2, name);
  const std::size_t perBlock = columnsPerBlock(cell.rows, cell.columns);
  std::vector<double> block(cell.rows * perBlock);
  for (std::size_t k = 0; k < cell.cells; ++k) {
    matrixHead(element, kDoubleClass, elementDims, 2, "");
    tag(kMiDouble, dataBytes);
    cell.start(k);
    // The counts must add up to cell.columns, or the data would not match the size already
    // written: 10 columns in blocks of 4 go as 4, 4 and 2.
    for (std::size_t first = 0; first < cell.columns; first += perBlock) {
      const std::size_t count = std::min(perBlock, cell.columns - first);
      cell.next(count, block.data());
      bytes(block.data(), cell.rows * count * sizeof(double));
    }
  }
  written_.emplace_back(name);
}

void Mat5File::close() {
  // Whatever is still buffered has to reach the file before it is finished, and the check needs
  // the finished file.
  flush();
  file_.finish();
  checkWrittenMatFile(file_.path(), written_);
}

}  // namespace velmora::cli
