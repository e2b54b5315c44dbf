// A preloaded library (LD_PRELOAD) that makes writes to chosen files fail
// the way a full disk, a quota or a file-size limit makes them fail, for
// the end-to-end tests of failed writes (tests/cli/test_failed_writes.py).
// It acts only on files whose path (as /proc/self/fd shows it) matches
// the shell pattern VELMORA_FAULT_FILE (fnmatch, "*" spanning slashes:
// "*/model.mat", "*/.out.tmp-??????" for a staging directory), and then as
//   VELMORA_FAULT_CALL   write (write, pwrite, writev, fwrite), fsync
//                        (fsync, fdatasync) or close (close, fclose: the
//                        file is closed, the call reports the error)
//   VELMORA_FAULT_ERRNO  ENOSPC (the default), EFBIG, EDQUOT or EIO
//   VELMORA_FAULT_AFTER  for write: how many bytes of such files are
//                        written before the writes fail (0 by default);
//                        the write that crosses it is cut short there
//   VELMORA_FAULT_SIGNAL a signal raised once, at the first write to a
//                        file matching VELMORA_FAULT_SIGNAL_FILE (by
//                        default VELMORA_FAULT_FILE), with or without a
//                        failure
#include <dlfcn.h>
#include <errno.h>
#include <fnmatch.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

namespace {

std::atomic<unsigned long long> writtenBytes{0};
std::atomic<bool> signalRaised{false};

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const char* setting(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool matches(int fd, const char* chosen) {
  if (chosen == nullptr || fd < 0) return false;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return fnmatch(chosen, path, 0) == 0;
}

bool isChosen(int fd) { return matches(fd, setting("VELMORA_FAULT_FILE")); }

void raiseOnFirstWrite(int fd) {
  const char* raised = setting("VELMORA_FAULT_SIGNAL");
  if (raised == nullptr || signalRaised.load()) return;
  const char* file = setting("VELMORA_FAULT_SIGNAL_FILE");
  if (!matches(fd, file != nullptr ? file : setting("VELMORA_FAULT_FILE"))) return;
  if (!signalRaised.exchange(true)) raise(atoi(raised));
}

bool failsAt(const char* call) {
  const char* failing = setting("VELMORA_FAULT_CALL");
  return failing != nullptr && strcmp(failing, call) == 0;
}

int failure() {
  const char* name = setting("VELMORA_FAULT_ERRNO");
  if (name == nullptr || strcmp(name, "ENOSPC") == 0) return ENOSPC;
  if (strcmp(name, "EFBIG") == 0) return EFBIG;
  if (strcmp(name, "EDQUOT") == 0) return EDQUOT;
  return EIO;
}

// How many of size bytes bound for fd may be written; errno is set when
// fewer than size.
std::size_t allowed(int fd, std::size_t size) {
  raiseOnFirstWrite(fd);
  if (!failsAt("write") || !isChosen(fd)) return size;
  const char* after = setting("VELMORA_FAULT_AFTER");
  const unsigned long long limit = after != nullptr ? strtoull(after, nullptr, 10) : 0;
  const unsigned long long done = writtenBytes.load();
  const unsigned long long left = done >= limit ? 0 : limit - done;
  const std::size_t granted = left >= size ? size : static_cast<std::size_t>(left);
  writtenBytes += granted;
  if (granted < size) errno = failure();
  return granted;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  const std::size_t granted = allowed(fd, size);
  if (granted == 0 && size > 0) return -1;
  return real(fd, data, granted);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const std::size_t granted = allowed(fd, size);
  if (granted == 0 && size > 0) return -1;
  return real(fd, data, granted, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  const std::size_t granted = allowed(fd, size);
  if (granted == 0 && size > 0) return -1;
  return real(fd, data, granted, offset);
}

// Only the first vector may be cut short; a refused one fails whole.
ssize_t writev(int fd, const struct iovec* vectors, int count) {
  static const auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
  std::size_t size = 0;
  for (int k = 0; k < count; ++k) size += vectors[k].iov_len;
  if (allowed(fd, size) < size) return -1;
  return real(fd, vectors, count);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  static const auto real = next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (size == 0 || count == 0) return real(data, size, count, stream);
  const std::size_t granted = allowed(fileno(stream), size * count) / size;
  if (granted == count) return real(data, size, count, stream);
  const int error = errno;
  const size_t done = granted == 0 ? 0 : real(data, size, granted, stream);
  errno = error;
  return done;
}

int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  if (failsAt("fsync") && isChosen(fd)) {
    errno = failure();
    return -1;
  }
  return real(fd);
}

int fdatasync(int fd) {
  static const auto real = next<int (*)(int)>("fdatasync");
  if (failsAt("fsync") && isChosen(fd)) {
    errno = failure();
    return -1;
  }
  return real(fd);
}

int close(int fd) {
  static const auto real = next<int (*)(int)>("close");
  const bool fails = failsAt("close") && isChosen(fd);
  const int status = real(fd);
  if (!fails) return status;
  errno = failure();
  return -1;
}

int fclose(FILE* stream) {
  static const auto real = next<int (*)(FILE*)>("fclose");
  const bool fails = failsAt("close") && isChosen(fileno(stream));
  const int status = real(stream);
  if (!fails) return status;
  errno = failure();
  return EOF;
}

}  // extern "C"
