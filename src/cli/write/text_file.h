// Writes a whole text file, reporting any failure (a full disk, a
// file-size limit included) with the file's name; the file is on the disk
// (fsync) when the call returns.
#pragma once

#include <string>

#include "cli/write/checked_file.h"

namespace velmora::cli {

void writeTextFile(const std::string& path, const std::string& content);

// A text file written piece by piece, for outputs too large to build in
// memory first: the pieces are gathered into large writes, each checked;
// close() writes the rest and flushes the file to the disk. Any failure
// throws CliError naming the file; the destructor closes a file left open
// by an exception.
class TextFileStream {
 public:
  explicit TextFileStream(const std::string& path);

  void write(const std::string& text);
  void close();

 private:
  CheckedFile file_;
  std::string pending_;
};

}  // namespace velmora::cli
