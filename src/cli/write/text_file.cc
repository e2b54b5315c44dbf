#include "cli/write/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/input_error.h"

namespace velmora::cli {

void writeTextFile(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    throw CliError(path + ": cannot create: " + std::strerror(errno));
  const bool written =
      std::fwrite(content.data(), 1, content.size(), file) == content.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed)
    throw CliError(path + ": cannot write: " +
                   std::strerror(written ? errno : writeErrno));
}

TextFileStream::TextFileStream(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "wb")) {
  if (file_ == nullptr)
    throw CliError(path + ": cannot create: " + std::strerror(errno));
}

TextFileStream::~TextFileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

void TextFileStream::write(const std::string& text) {
  if (failed_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    failed_ = true;
    failure_ = errno;
  }
}

void TextFileStream::close() {
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (failed_ || closed != 0)
    throw CliError(path_ + ": cannot write: " + std::strerror(failed_ ? failure_ : errno));
}

}  // namespace velmora::cli
