/*
 * Walks a version 5 file tag by tag from its header to its last byte, and throws at the first
 * size, type or name that does not fit. check() takes the top-level elements in turn; checkMatrix
 * goes through the parts of one and hands its contents to checkData or, for a cell, to checkCells,
 * which calls checkMatrix again on each element. A matrix's data is judged by its tag alone, so
 * the walk steps over it, and reads share the one window that bytesAt refills.
 */
#include "cli/write/mat_file_check.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/input_error.h"
#include "cli/write/checked_file.h"

namespace velmora::cli {
namespace {

constexpr std::uint64_t kHeaderBytes = 128;
constexpr std::uint32_t kMiInt8 = 1;
constexpr std::uint32_t kMiInt32 = 5;
constexpr std::uint32_t kMiUint32 = 6;
constexpr std::uint32_t kMiMatrix = 14;
constexpr std::uint8_t kCellClass = 1;
// bytesAt cannot return more than this at once; the longest request is a name, of at most 63
// bytes.
constexpr std::size_t kWindowBytes = 1 << 16;
constexpr std::uint64_t kLongestName = 63;

struct Tag {
  std::uint32_t type = 0;
  std::uint64_t bytes = 0;
  std::uint64_t data = 0;  // where the data starts
  std::uint64_t next = 0;  // where the next element starts
};

// The bytes of one entry of a data element's type; 0 for a type matio
// does not write as a matrix's data.
std::uint64_t entryBytes(std::uint32_t type) {
  switch (type) {
    case 1: case 2: case 16: return 1;   // miINT8, miUINT8, miUTF8
    case 3: case 4: case 17: return 2;   // miINT16, miUINT16, miUTF16
    case 5: case 6: case 7: case 18: return 4;  // miINT32, miUINT32, miSINGLE, miUTF32
    case 9: case 12: case 13: return 8;  // miDOUBLE, miINT64, miUINT64
    default: return 0;
  }
}

// What most likely refused the writes that matio did not check: the
// process's file-size limit, a full disk, or else unknown.
std::string whyNotWhole(const std::string& path, std::uint64_t size) {
  const std::string held = std::to_string(size) + " bytes";
  // The limit and the free space are read as they stand after the failure, so the answer is an
  // inference, not the error of the write itself.
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size >= limit.rlim_cur)
    return std::string(std::strerror(EFBIG)) + " (it stops at " + held +
           ", the file-size limit of this process)";
  struct statvfs disk {};
  if (::statvfs(path.c_str(), &disk) == 0 && disk.f_bavail == 0)
    return std::string(std::strerror(ENOSPC)) + " (it stops at " + held + ")";
  return "a write was refused, so the file on the disk (" + held +
         ") is not the whole of what was written";
}

class WrittenMatFile {
 public:
  WrittenMatFile(const std::string& path, const std::vector<std::string>& variables)
      : path_(path), variables_(variables), file_(path, std::ios::binary),
        window_(kWindowBytes) {
    std::error_code error;
    size_ = std::filesystem::file_size(path, error);
    if (!file_ || error) CheckedFile::fail(path, error ? error.value() : errno);
  }

  void check() {
    if (size_ < kHeaderBytes) notWhole();
    const unsigned char* header = bytesAt(kHeaderBytes - 2, 2);
    if (header[0] != 'I' || header[1] != 'M') notWhole();
    std::uint64_t position = kHeaderBytes;
    for (const std::string& name : variables_) {
      if (position >= size_) notWhole();
      const Tag matrix = tagAt(position, size_);
      if (matrix.type != kMiMatrix) notWhole();
      checkMatrix(matrix, &name);
      position = matrix.next;
    }
    // Bytes left over count as damage too; with no variables expected, the file must be exactly
    // its 128-byte header.
    if (position != size_) notWhole();
  }

 private:
  [[noreturn]] void notWhole() const {
    throw CliError(path_ + ": cannot write: " + whyNotWhole(path_, size_));
  }

  // count bytes at position, from a window of the file read whole.
  const unsigned char* bytesAt(std::uint64_t position, std::size_t count) {
    if (position + count > size_) notWhole();
    if (position < windowStart_ || position + count > windowStart_ + windowBytes_) {
      // A miss overwrites the window from position onwards, so a pointer returned earlier must not
      // be used after another call.
      windowStart_ = position;
      // A read that runs into the end of the file sets eofbit and failbit, and the next read would
      // fail if they were not cleared. For the same reason only bad() counts as a disk error
      // below.
      file_.clear();
      file_.seekg(static_cast<std::streamoff>(position));
      file_.read(reinterpret_cast<char*>(window_.data()),
                 static_cast<std::streamsize>(window_.size()));
      if (file_.bad()) CheckedFile::fail(path_, errno != 0 ? errno : EIO);
      windowBytes_ = static_cast<std::uint64_t>(file_.gcount());
      if (count > windowBytes_) notWhole();
    }
    return window_.data() + (position - windowStart_);
  }

  std::uint32_t wordAt(std::uint64_t position) {
    std::uint32_t value = 0;
    // The bytes are taken in the machine's own order, so it must be little-endian, as the IM mark
    // that check() demands says the file is.
    std::memcpy(&value, bytesAt(position, 4), 4);
    return value;
  }

  // A tag in the full form or the small one (type and size in one word,
  // at most 4 bytes of data in the next), which must end by end.
  Tag tagAt(std::uint64_t position, std::uint64_t end) {
    const std::uint32_t first = wordAt(position);
    Tag tag;
    // Type codes fit in 16 bits, so a non-zero upper half marks the small form: 0x00030001 is type
    // 1 with 3 bytes of data, held in the following word.
    if ((first >> 16) != 0) {
      tag.type = first & 0xFFFF;
      tag.bytes = first >> 16;
      if (tag.bytes > 4) notWhole();
      tag.data = position + 4;
      tag.next = position + 8;
    } else {
      tag.type = first;
      tag.bytes = wordAt(position + 4);
      tag.data = position + 8;
      // Data is padded to a multiple of 8, so 10 bytes move next on by 16; a matrix's size already
      // counts its padding and is taken as it is.
      tag.next = tag.data + (tag.type == kMiMatrix ? tag.bytes : (tag.bytes + 7) / 8 * 8);
    }
    if (tag.next > end) notWhole();
    return tag;
  }

  void checkMatrix(const Tag& matrix, const std::string* expectedName) {
    const std::uint64_t end = matrix.next;
    const Tag flags = tagAt(matrix.data, end);
    if (flags.type != kMiUint32 || flags.bytes != 8) notWhole();
    const auto arrayClass = static_cast<std::uint8_t>(wordAt(flags.data) & 0xFF);
    const Tag dims = tagAt(flags.next, end);
    if (dims.type != kMiInt32 || dims.bytes < 8 || dims.bytes % 4 != 0) notWhole();
    std::uint64_t entries = 1;
    for (std::uint64_t k = 0; k < dims.bytes / 4; ++k) {
      const auto dim = static_cast<std::int32_t>(wordAt(dims.data + 4 * k));
      if (dim < 0) notWhole();
      entries *= static_cast<std::uint64_t>(dim);
      // Testing after each factor stops damaged dimensions before the product can grow far enough
      // to wrap around.
      if (entries > size_) notWhole();
    }
    const Tag name = tagAt(dims.next, end);
    if (name.type != kMiInt8 || name.bytes > kLongestName) notWhole();
    const auto nameBytes = static_cast<std::size_t>(name.bytes);
    if (expectedName != nullptr &&
        std::string(reinterpret_cast<const char*>(bytesAt(name.data, nameBytes)), nameBytes) !=
            *expectedName)
      notWhole();
    if (arrayClass == kCellClass)
      checkCells(name.next, end, entries);
    else
      checkData(name.next, end, entries);
  }

  void checkCells(std::uint64_t position, std::uint64_t end, std::uint64_t cells) {
    for (std::uint64_t i = 0; i < cells; ++i) {
      const Tag cell = tagAt(position, end);
      if (cell.type != kMiMatrix) notWhole();
      checkMatrix(cell, nullptr);
      position = cell.next;
    }
    // A cell of no elements passes only if nothing follows its name.
    if (position != end) notWhole();
  }

  void checkData(std::uint64_t position, std::uint64_t end, std::uint64_t entries) {
    const Tag data = tagAt(position, end);
    const std::uint64_t size = entryBytes(data.type);
    // A 3-by-2 double matrix has 6 entries of 8 bytes, so its tag must say 48; an empty matrix
    // still needs a data tag, of 0 bytes.
    if (size == 0 || data.bytes != entries * size || data.next != end) notWhole();
  }

  std::string path_;
  // Held by reference, so the caller's list must outlive this object.
  const std::vector<std::string>& variables_;
  std::ifstream file_;
  std::uint64_t size_ = 0;
  std::vector<unsigned char> window_;
  std::uint64_t windowStart_ = 0;
  std::uint64_t windowBytes_ = 0;
};

}  // namespace

void checkWrittenMatFile(const std::string& path, const std::vector<std::string>& variables) {
  WrittenMatFile(path, variables).check();
}

}  // namespace velmora::cli
