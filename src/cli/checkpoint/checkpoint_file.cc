#include "cli/checkpoint/checkpoint_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

const char kMagic[8] = {'V', 'L', 'M', 'R', 'C', 'K', 'P', 'T'};
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8;
constexpr std::size_t kChecksumBytes = 4;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::uint64_t payloadBytes(const RunCheckpoint& checkpoint) {
  std::uint64_t total = 0;
  for (const CheckpointSection& section : checkpoint.sections)
    total += 4 + section.name.size() + 8 + section.bytes.size();
  return total;
}

// Writes through a file descriptor, adding every byte to the checksum.
class ChecksummedWriter {
 public:
  explicit ChecksummedWriter(int fd) : fd_(fd), crc_(crc32(0L, Z_NULL, 0)) {}

  bool write(const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    crc_ = crc32Of(crc_, bytes, size);
    return writeAll(bytes, size);
  }
  template <typename T>
  bool writeValue(T value) {
    return write(&value, sizeof value);
  }
  bool writeChecksum() {
    const std::uint32_t crc = static_cast<std::uint32_t>(crc_);
    return writeAll(reinterpret_cast<const unsigned char*>(&crc), sizeof crc);
  }
  std::uint64_t written() const { return written_; }

  // zlib's crc32 takes at most 2^32 - 1 bytes a call.
  static uLong crc32Of(uLong crc, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
      const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
      crc = crc32(crc, bytes, piece);
      bytes += piece;
      size -= piece;
    }
    return crc;
  }

 private:
  bool writeAll(const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t done = ::write(fd_, bytes, size);
      if (done < 0 && errno == EINTR) continue;
      if (done == 0) errno = ENOSPC;  // no byte taken: the disk is full
      if (done <= 0) return false;
      bytes += done;
      size -= static_cast<std::size_t>(done);
      written_ += static_cast<std::uint64_t>(done);
    }
    return true;
  }

  int fd_;
  uLong crc_;
  std::uint64_t written_ = 0;
};

bool writeSections(ChecksummedWriter& out, const RunCheckpoint& checkpoint) {
  bool ok = out.write(kMagic, sizeof kMagic) && out.writeValue(kCheckpointFileVersion) &&
            out.writeValue(static_cast<std::uint32_t>(checkpoint.sections.size())) &&
            out.writeValue(payloadBytes(checkpoint));
  for (const CheckpointSection& section : checkpoint.sections) {
    if (!ok) break;
    ok = out.writeValue(static_cast<std::uint32_t>(section.name.size())) &&
         out.write(section.name.data(), section.name.size()) &&
         out.writeValue(static_cast<std::uint64_t>(section.bytes.size())) &&
         out.write(section.bytes.data(), section.bytes.size());
  }
  return ok && out.writeChecksum();
}

std::string parentOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// ".NAME.tmp-XXXXXX" beside the target.
std::string temporaryPattern(const std::string& path) {
  const std::filesystem::path target(path);
  return (std::filesystem::path(parentOf(path)) / ("." + target.filename().string() + ".tmp-"))
      .string();
}

void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Reads the framing; every failure says what is wrong with the file.
class CheckpointReader {
 public:
  CheckpointReader(const std::string& bytes, const std::string& path)
      : bytes_(bytes), path_(path) {}

  RunCheckpoint read() {
    checkFraming();
    RunCheckpoint checkpoint;
    std::size_t at = kHeaderBytes;
    const std::uint32_t count = valueAt<std::uint32_t>(12);
    const std::size_t end = bytes_.size() - kChecksumBytes;
    for (std::uint32_t k = 0; k < count; ++k) {
      CheckpointSection section;
      section.name = take(at, takeLength<std::uint32_t>(at, end), end);
      const std::string values = take(at, takeLength<std::uint64_t>(at, end), end);
      section.bytes.assign(values.begin(), values.end());
      checkpoint.sections.push_back(std::move(section));
    }
    if (at != end) fail("is corrupted (its sections do not fill it)");
    return checkpoint;
  }

 private:
  void checkFraming() {
    if (bytes_.empty()) fail("is empty");
    const std::size_t magic = std::min(bytes_.size(), sizeof kMagic);
    if (bytes_.compare(0, magic, kMagic, magic) != 0) fail("is not a velmora checkpoint");
    if (bytes_.size() < kHeaderBytes + kChecksumBytes) failTruncated(kHeaderBytes + kChecksumBytes);
    const std::uint64_t payload = valueAt<std::uint64_t>(16);
    if (payload > bytes_.size()) failTruncated(payload);
    const std::uint64_t expected = kHeaderBytes + payload + kChecksumBytes;
    if (bytes_.size() < expected) failTruncated(expected);
    if (bytes_.size() > expected) fail("is corrupted (it runs on past its end)");
    const uLong crc = ChecksummedWriter::crc32Of(
        crc32(0L, Z_NULL, 0), reinterpret_cast<const unsigned char*>(bytes_.data()),
        bytes_.size() - kChecksumBytes);
    if (static_cast<std::uint32_t>(crc) != valueAt<std::uint32_t>(bytes_.size() - kChecksumBytes))
      fail("is corrupted (its checksum does not match)");
    const std::uint32_t version = valueAt<std::uint32_t>(8);
    if (version > kCheckpointFileVersion) {
      std::ostringstream text;
      text << "was written by a later version of velmora (checkpoint format " << version
           << "; this one reads up to " << kCheckpointFileVersion << ")";
      fail(text.str());
    }
  }

  template <typename T>
  T valueAt(std::size_t at) const {
    T value;
    std::memcpy(&value, bytes_.data() + at, sizeof value);
    return value;
  }
  template <typename T>
  std::uint64_t takeLength(std::size_t& at, std::size_t end) {
    if (end - at < sizeof(T)) fail("is corrupted (a section runs past its end)");
    const T length = valueAt<T>(at);
    at += sizeof(T);
    return length;
  }
  std::string take(std::size_t& at, std::uint64_t length, std::size_t end) {
    if (end - at < length) fail("is corrupted (a section runs past its end)");
    std::string part = bytes_.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    return part;
  }
  [[noreturn]] void failTruncated(std::uint64_t expected) {
    std::ostringstream text;
    text << "is truncated (" << bytes_.size() << " bytes";
    if (expected > bytes_.size() && expected < (1ull << 48)) text << " of " << expected;
    text << ")";
    fail(text.str());
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw CliError(path_ + ": the checkpoint " + what);
  }

  const std::string& bytes_;
  const std::string& path_;
};

}  // namespace

CheckpointWriteCost writeCheckpointFile(const std::string& path, const RunCheckpoint& checkpoint) {
  const auto start = std::chrono::steady_clock::now();
  std::string temporary = temporaryPattern(path) + "XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw CliError(systemError(path + ": cannot write the checkpoint beside it"));
  ChecksummedWriter out(fd);
  const bool written = writeSections(out, checkpoint) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    if (!written) errno = savedErrno;  // the write's error, not close's
    const std::string message = systemError(path + ": cannot write the checkpoint");
    ::unlink(temporary.c_str());
    throw CliError(message);
  }
  syncDirectory(parentOf(path));
  CheckpointWriteCost cost;
  cost.bytes = out.written();
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return cost;
}

std::string encodeCheckpoint(const RunCheckpoint& checkpoint) {
  std::string bytes(kMagic, sizeof kMagic);
  const auto append = [&bytes](const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
  };
  const std::uint32_t count = static_cast<std::uint32_t>(checkpoint.sections.size());
  const std::uint64_t payload = payloadBytes(checkpoint);
  append(&kCheckpointFileVersion, 4);
  append(&count, 4);
  append(&payload, 8);
  for (const CheckpointSection& section : checkpoint.sections) {
    const std::uint32_t nameLength = static_cast<std::uint32_t>(section.name.size());
    const std::uint64_t valueLength = section.bytes.size();
    append(&nameLength, 4);
    append(section.name.data(), section.name.size());
    append(&valueLength, 8);
    append(section.bytes.data(), section.bytes.size());
  }
  const std::uint32_t crc = static_cast<std::uint32_t>(ChecksummedWriter::crc32Of(
      crc32(0L, Z_NULL, 0), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  append(&crc, 4);
  return bytes;
}

RunCheckpoint decodeCheckpoint(const std::string& bytes, const std::string& path) {
  return CheckpointReader(bytes, path).read();
}

RunCheckpoint readCheckpointFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CliError(systemError(path + ": cannot read the checkpoint"));
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) throw CliError(systemError(path + ": cannot read the checkpoint"));
  return decodeCheckpoint(content.str(), path);
}

namespace {

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

bool readFully(int fd, unsigned char* into, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::read(fd, into, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    into += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// The crc32 of the file's first length bytes, read in pieces.
bool crcOfStart(int fd, std::uint64_t length, uLong& crc) {
  std::vector<unsigned char> piece(1u << 20);
  crc = crc32(0L, Z_NULL, 0);
  while (length > 0) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(length, piece.size()));
    if (!readFully(fd, piece.data(), size)) return false;
    crc = ChecksummedWriter::crc32Of(crc, piece.data(), size);
    length -= size;
  }
  return true;
}

}  // namespace

std::string whyNotWholeCheckpoint(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return "is a symbolic link";
  FdCloser file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0)
    return std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "is not a regular file";
  unsigned char header[kHeaderBytes];
  const std::uint64_t size = static_cast<std::uint64_t>(status.st_size);
  const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeaderBytes));
  if (!readFully(file.fd, header, start))
    return std::string("cannot be read: ") + std::strerror(errno);
  if (start < sizeof kMagic || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return "is not a velmora checkpoint";
  if (start < kHeaderBytes) return "is not a whole velmora checkpoint (it is cut short)";
  std::uint64_t payload;
  std::memcpy(&payload, header + 16, sizeof payload);
  if (payload > size || size != kHeaderBytes + payload + kChecksumBytes)
    return "is not a whole velmora checkpoint (its length is not the one its header gives)";
  uLong crc = 0;
  std::uint32_t stored = 0;
  if (::lseek(file.fd, 0, SEEK_SET) != 0 || !crcOfStart(file.fd, size - kChecksumBytes, crc) ||
      !readFully(file.fd, reinterpret_cast<unsigned char*>(&stored), sizeof stored))
    return std::string("cannot be read: ") + std::strerror(errno);
  if (static_cast<std::uint32_t>(crc) != stored)
    return "is not a whole velmora checkpoint (its checksum does not match)";
  return "";
}

void removeLeftoverCheckpointFiles(const std::string& path) {
  const std::string pattern = std::filesystem::path(temporaryPattern(path)).filename().string();
  const std::string parent = parentOf(path);
  DIR* dir = ::opendir(parent.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == pattern.size() + 6 && name.compare(0, pattern.size(), pattern) == 0)
      leftovers.push_back(parent + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& leftover : leftovers) {
    struct stat status {};
    if (::lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode))
      ::unlink(leftover.c_str());
  }
}

}  // namespace velmora::cli
