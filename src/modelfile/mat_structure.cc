/*
 * Walks the tags of a version 5 MAT file to see that the sizes they state fit in the file and in
 * each other, without loading the variables' values. check reads the header first, since the byte
 * order found there governs every later word, then steps from one top-level element to the next
 * and descends into cells. It returns true for a version 7.3 file, whose header alone is read, and
 * false once a version 5 file has been walked to its end. Problems are thrown as ModelFileError
 * with the path in front.
 */
#include "modelfile/mat_structure.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "modelfile/model_file_error.h"

namespace velmora::modelfile {
namespace {

constexpr std::uint32_t kMiInt32 = 5;
constexpr std::uint32_t kMiUint32 = 6;
constexpr std::uint32_t kMiMatrix = 14;
constexpr std::uint32_t kMiCompressed = 15;
constexpr std::uint8_t kCellClass = 1;
constexpr int kDeepestCell = 8;

struct Tag {
  std::uint32_t type = 0;
  std::uint64_t bytes = 0;
  std::uint64_t data = 0;  // where the data starts
  std::uint64_t next = 0;  // where the next element starts
};

class MatWalker {
 public:
  explicit MatWalker(const std::string& path)
      : path_(path), file_(path, std::ios::binary) {
    // This overload reports through error instead of throwing; a file that cannot be opened is
    // reported by the header read in check.
    std::error_code error;
    size_ = std::filesystem::file_size(path, error);
  }

  bool check() {
    char header[128];
    if (!file_.read(header, sizeof header) ||
        !((header[126] == 'I' && header[127] == 'M') ||
          (header[126] == 'M' && header[127] == 'I')))
      fail("cannot be read as a MAT file (no version 5 header)");
    swapped_ = header[126] == 'M';
    if (isVersion73(header)) return true;
    std::uint64_t position = 128;
    while (position < size_) {
      const Tag tag = tagAt(position);
      if (tag.next > size_) cutShort(tag.next);
      // Elements of other types, compressed ones included, are checked for their extent only.
      if (tag.type == kMiMatrix) checkMatrix(tag, 0);
      position = tag.next;
    }
    return false;
  }

 private:
  // The version word before the endian mark: 0x0100 for version 5, 0x0200
  // for version 7.3 (an HDF5 file behind the 128-byte header).
  bool isVersion73(const char* header) const {
    // The version's high byte comes second in a little-endian file ("IM") and first in a
    // big-endian one ("MI").
    const auto high = static_cast<unsigned char>(header[swapped_ ? 124 : 125]);
    const auto low = static_cast<unsigned char>(header[swapped_ ? 125 : 124]);
    return high == 0x02 && low == 0x00;
  }

  [[noreturn]] void fail(const std::string& what) const { throw ModelFileError(path_ + ": " + what); }
  [[noreturn]] void cutShort(std::uint64_t needed) const {
    fail("cut short: the file has " + std::to_string(size_) + " bytes but its variables need " +
         std::to_string(needed));
  }
  [[noreturn]] void damaged() const {
    fail("is damaged: a variable's sizes do not fit in the bytes it holds");
  }

  std::uint32_t word(const unsigned char* bytes) const {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
      value |= static_cast<std::uint32_t>(bytes[swapped_ ? 3 - k : k]) << (8 * k);
    // Shifting makes the result independent of the host's byte order: in a swapped file the bytes
    // 0, 0, 0, 14 give 14.
    return value;
  }

  void readAt(std::uint64_t position, unsigned char* bytes, std::size_t count) {
    if (position + count > size_) cutShort(position + count);
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(position));
    if (!file_.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count)))
      cutShort(position + count);
  }

  // A tag, in the full form or the small one (type and size in one word,
  // the data in the next).
  Tag tagAt(std::uint64_t position) {
    unsigned char bytes[8];
    readAt(position, bytes, 8);
    const std::uint32_t first = word(bytes);
    Tag tag;
    // The full form has zero in the upper half of its first word. A first word of 0x00040005 is
    // the small form: type 5, 4 bytes of data, all within these 8 bytes.
    if ((first >> 16) != 0) {
      tag.type = first & 0xFFFF;
      tag.bytes = first >> 16;
      tag.data = position + 4;
      tag.next = position + 8;
    } else {
      tag.type = first;
      tag.bytes = word(bytes + 4);
      tag.data = position + 8;
      // A compressed element is not padded to 8 bytes.
      tag.next = tag.data + (tag.type == kMiCompressed ? tag.bytes : (tag.bytes + 7) / 8 * 8);
    }
    return tag;
  }

  void checkMatrix(const Tag& matrix, int depth) {
    // An element of no bytes stands for an empty array and has no tags inside.
    if (matrix.bytes == 0) return;
    const std::uint64_t end = matrix.data + matrix.bytes;
    const Tag flags = tagAt(matrix.data);
    if (flags.type != kMiUint32 || flags.bytes != 8 || flags.next > end) damaged();
    unsigned char flagBytes[8];
    readAt(flags.data, flagBytes, 8);
    const std::uint8_t arrayClass = static_cast<std::uint8_t>(word(flagBytes) & 0xFF);
    const Tag dims = tagAt(flags.next);
    // The limit of 64 bytes, 16 dimensions, is the size of dimBytes below.
    if (dims.type != kMiInt32 || dims.bytes % 4 != 0 || dims.bytes == 0 || dims.bytes > 64 ||
        dims.next > end)
      damaged();
    unsigned char dimBytes[64];
    readAt(dims.data, dimBytes, dims.bytes);
    std::uint64_t elements = 1;
    for (std::uint64_t k = 0; k < dims.bytes / 4; ++k) {
      const auto dim = static_cast<std::int32_t>(word(dimBytes + 4 * k));
      if (dim < 0) damaged();
      elements *= static_cast<std::uint64_t>(dim);
      // Tested after each factor, so the product cannot overflow: before the next multiplication
      // it is at most a 32-bit size, and a dimension is below 2^31.
      if (elements > matrix.bytes) damaged();
    }
    if (arrayClass != kCellClass) return;
    // Bounds the recursion: a top-level variable has depth 0, so cells are entered at depths 0 to
    // 7.
    if (depth >= kDeepestCell) damaged();
    std::uint64_t position = tagAt(dims.next).next;  // past the name
    for (std::uint64_t i = 0; i < elements; ++i) {
      const Tag element = tagAt(position);
      // Each entry must end within its cell, so the walk cannot run on into the next variable.
      if (element.type != kMiMatrix || element.next > end) damaged();
      checkMatrix(element, depth + 1);
      position = element.next;
    }
  }

  std::string path_;
  std::ifstream file_;
  std::uint64_t size_ = 0;
  bool swapped_ = false;
};

}  // namespace

bool checkMatStructure(const std::string& path) { return MatWalker(path).check(); }

}  // namespace velmora::modelfile
