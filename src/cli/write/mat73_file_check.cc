/*
 * Tests a closed version 7.3 file first as raw bytes through a plain stream, then through HDF5
 * itself. checkWrittenMat73File runs the steps in order and each failure throws, so the superblock
 * is read only behind a sound MAT header, and HDF5 opens only a file that reaches the end its
 * superblock records.
 */
#include "cli/write/mat73_file_check.h"

#include <hdf5.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/input_error.h"
#include "cli/write/checked_file.h"
#include "modelfile/quiet_hdf5.h"

namespace velmora::cli {
namespace {

constexpr std::uint64_t kSuperblock = 512;  // after the user block
constexpr char kSignature[] = "\x89HDF\r\n\x1a\n";

[[noreturn]] void notWhole(const std::string& path, const std::string& what) {
  throw CliError(path + ": cannot write: " + what);
}

// Where HDF5's data ends, as its superblock records it (the superblock's
// versions 0 and 1 put the address after 16 and 20 bytes of fields,
// versions 2 and 3 after 4; then the base address and one other come
// first).
std::uint64_t recordedEnd(const std::string& path, std::ifstream& file) {
  unsigned char block[64] = {};
  file.seekg(static_cast<std::streamoff>(kSuperblock));
  file.read(reinterpret_cast<char*>(block), sizeof block);
  if (file.gcount() != static_cast<std::streamsize>(sizeof block) ||
      std::memcmp(block, kSignature, 8) != 0)
    notWhole(path, "its HDF5 superblock is missing or damaged");
  const unsigned version = block[8];
  // Versions 0 and 1 keep the width of an address in byte 13, versions 2 and 3 in byte 9.
  const unsigned offsetBytes = version < 2 ? block[13] : block[9];
  const unsigned fields = version == 0 ? 24 : version == 1 ? 28 : 12;
  // This must come before the loop, as it keeps the indexes inside block: the largest layout
  // accepted, version 1 with 8-byte addresses, needs 28 + 24 = 52 of the 64 bytes.
  if (version > 3 || offsetBytes == 0 || offsetBytes > 8 || fields + 3 * offsetBytes > sizeof block)
    notWhole(path, "its HDF5 superblock is missing or damaged");
  std::uint64_t end = 0;
  // The address is little-endian: in version 0 with 8-byte addresses it fills bytes 40 to 47, and
  // 00 10 followed by zeros gives 4096.
  for (unsigned k = 0; k < offsetBytes; ++k)
    end |= static_cast<std::uint64_t>(block[fields + 2 * offsetBytes + k]) << (8 * k);
  return end;
}

using modelfile::QuietHdf5;

// The first variable of variables that HDF5 does not find, or "".
std::string missingVariable(const std::string& path, const std::vector<std::string>& variables) {
  const QuietHdf5 quiet;
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0) return "the file";
  std::string missing;
  // H5Lexists gives 0 for an absent name and a negative value for an error; both count as missing.
  // Leaving by break, not return, lets the file be closed below.
  for (const std::string& name : variables)
    if (H5Lexists(file, name.c_str(), H5P_DEFAULT) <= 0) {
      missing = name;
      break;
    }
  if (H5Fclose(file) < 0 && missing.empty()) missing = "the file";
  return missing;
}

}  // namespace

void checkWrittenMat73File(const std::string& path, const std::vector<std::string>& variables) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  if (error || !file) CheckedFile::fail(path, error ? error.value() : EIO);
  char header[128] = {};
  file.read(header, sizeof header);
  if (file.gcount() != static_cast<std::streamsize>(sizeof header) || header[124] != 0 ||
      header[125] != 2 || header[126] != 'I' || header[127] != 'M')
    notWhole(path, "its MAT header is missing or damaged");
  const std::uint64_t end = recordedEnd(path, file);
  if (size < end)
    notWhole(path, "it stops at " + std::to_string(size) + " bytes, before the " +
                       std::to_string(end) + " that HDF5 wrote");
  const std::string missing = missingVariable(path, variables);
  if (!missing.empty()) notWhole(path, "HDF5 cannot read " + missing + " back");
}

}  // namespace velmora::cli
