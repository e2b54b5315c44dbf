// Writes a whole text file, reporting any failure (a full disk included)
// with the file's name.
#pragma once

#include <cstdio>
#include <string>

namespace velmora::cli {

void writeTextFile(const std::string& path, const std::string& content);

// A text file written piece by piece, for outputs too large to build in
// memory first; close() reports any failure with the file's name, and the
// destructor closes a file left open by an exception.
class TextFileStream {
 public:
  explicit TextFileStream(const std::string& path);
  ~TextFileStream();
  TextFileStream(const TextFileStream&) = delete;
  TextFileStream& operator=(const TextFileStream&) = delete;

  void write(const std::string& text);
  void close();

 private:
  std::string path_;
  std::FILE* file_;
  bool failed_ = false;
  int failure_ = 0;
};

}  // namespace velmora::cli
