// A file written through its descriptor with every call checked: each
// write until all its bytes are out, then fsync and close. Any failure (a
// full disk, a quota, a file-size limit, an I/O error) throws CliError
// naming the file and saying what failed, so that no output is taken for
// whole unless every byte of it reached the disk.
#pragma once

#include <cstddef>
#include <string>

namespace velmora::cli {

class CheckedFile {
 public:
  // Creates path (or empties it), with the permissions of a new file.
  explicit CheckedFile(const std::string& path);
  // Takes fd, open for writing path, as its own.
  CheckedFile(int fd, const std::string& path);
  // Closes a file left open by an exception, without a word: the error
  // that left it is the one reported.
  ~CheckedFile();
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  void write(const void* data, std::size_t size);
  void write(const std::string& text) { write(text.data(), text.size()); }

  // fsync, then close.
  void finish();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Throws CliError "PATH: cannot write: " and strerror(error).
  [[noreturn]] static void fail(const std::string& path, int error);

 private:
  std::string path_;
  int fd_ = -1;
};

// Flushes to the disk a file that another library wrote and closed
// (fsync through a new descriptor), throwing CliError as above.
void syncWrittenFile(const std::string& path);

// Flushes a directory's entries (the files made, renamed or removed in
// it); false, with errno set, when that fails.
bool syncDirectory(const std::string& path);

}  // namespace velmora::cli
