#include "cli/read/model_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

// "PARENT/.NAME.lock" beside the directory, which is the file a fit into
// it locks however either names it (relative, with trailing slashes, by a
// link to it: a fit follows the link too).
std::string lockPathOf(const std::string& directory) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::canonical(directory, error);
  if (error) path = std::filesystem::absolute(directory, error).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  return (path.parent_path() / ("." + path.filename().string() + ".lock")).string();
}

// True when fd is still the file at path: a fit or reader that ended may
// have removed it between our open and our flock.
bool isFileAt(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A fit writes its process id into the file once it holds the lock; a
// reader writes nothing. So an exclusive holder that left the file empty
// is a reader removing it as it ends (or a fit about to write its id).
bool heldByAFit(int fd) {
  char text[1];
  return ::pread(fd, text, sizeof text, 0) > 0;
}

// How long a reader waits, in steps of 1 ms, for an exclusive holder that
// has not written its process id to let go.
constexpr int kPatienceMilliseconds = 1000;

bool cannotBeMade(int error) { return error == EACCES || error == EROFS || error == EPERM; }

}  // namespace

ModelDirectoryLock::ModelDirectoryLock(const std::string& directory)
    : path_(lockPathOf(directory)) {
  for (int waited = 0;; ++waited) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0 && cannotBeMade(errno)) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
      if (errno == ENOENT || cannotBeMade(errno)) return;
      throw CliError(directory + ": cannot lock " + path_ + ": " + std::strerror(errno));
    }
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
      const int error = errno;
      const bool fit = error == EWOULDBLOCK && heldByAFit(fd_);
      ::close(fd_);
      fd_ = -1;
      if (error == EWOULDBLOCK && !fit && waited < kPatienceMilliseconds) {
        ::usleep(1000);
        continue;
      }
      if (error == EWOULDBLOCK)
        throw CliError(directory + ": a velmora fit is writing this directory; wait for it to "
                                   "end, then read the model it wrote");
      throw CliError(directory + ": cannot lock " + path_ + ": " + std::strerror(error));
    }
    if (isFileAt(fd_, path_)) return;
    ::close(fd_);
  }
}

ModelDirectoryLock::~ModelDirectoryLock() {
  if (fd_ < 0) return;
  // The last holder removes the file: only it can turn its lock exclusive.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace velmora::cli
