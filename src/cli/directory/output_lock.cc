#include "cli/directory/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

std::string holderOf(int fd) {
  char text[32] = {};
  const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.empty() ? "another velmora run" : "another velmora run (process " + pid + ")";
}

// True when fd is still the file at path: a run that ended may have
// removed the file between our open and our flock.
bool isFileAt(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void recordHolder(int fd) {
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    static_cast<void>(written);  // the process id only improves a message
  }
}

}  // namespace

OutputLock::OutputLock(const std::string& parent, const std::string& name,
                       const std::string& shownTarget)
    : path_(parent + "/." + name + ".lock") {
  for (;;) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0)
      throw CliError(shownTarget + ": cannot create the output directory: cannot write in " +
                     parent + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      const std::string holder = holderOf(fd_);
      ::close(fd_);
      fd_ = -1;
      if (error == EWOULDBLOCK)
        throw CliError(shownTarget + ": " + holder +
                       " is writing this output directory; wait for it to end "
                       "or choose another -o");
      throw CliError(shownTarget + ": cannot lock " + path_ + ": " + std::strerror(error));
    }
    if (isFileAt(fd_, path_)) break;
    ::close(fd_);
  }
  recordHolder(fd_);
}

OutputLock::~OutputLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace velmora::cli
