#include "cli/write/checked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/input_error.h"

namespace velmora::cli {

CheckedFile::CheckedFile(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (fd_ < 0) throw CliError(path + ": cannot create: " + std::strerror(errno));
}

CheckedFile::CheckedFile(int fd, const std::string& path) : path_(path), fd_(fd) {}

CheckedFile::~CheckedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void CheckedFile::fail(const std::string& path, int error) {
  throw CliError(path + ": cannot write: " + std::strerror(error));
}

void CheckedFile::write(const void* data, std::size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, next, size);
    if (written < 0 && errno == EINTR) continue;
    // A write that takes no byte of a non-empty buffer is the disk full.
    if (written <= 0) fail(path_, written == 0 ? ENOSPC : errno);
    next += written;
    size -= static_cast<std::size_t>(written);
  }
}

void CheckedFile::finish() {
  if (::fsync(fd_) != 0) fail(path_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(path_, errno);
}

void syncWrittenFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) CheckedFile::fail(path, errno);
  CheckedFile(fd, path).finish();
}

bool syncDirectory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that cannot flush a directory says EINVAL: nothing to do.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

}  // namespace velmora::cli
