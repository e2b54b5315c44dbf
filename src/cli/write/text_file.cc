#include "cli/write/text_file.h"

namespace velmora::cli {
namespace {

constexpr std::size_t kWriteSize = 1 << 20;

}  // namespace

void writeTextFile(const std::string& path, const std::string& content) {
  CheckedFile file(path);
  file.write(content);
  file.finish();
}

TextFileStream::TextFileStream(const std::string& path) : file_(path) {
  pending_.reserve(kWriteSize);
}

void TextFileStream::write(const std::string& text) {
  pending_ += text;
  if (pending_.size() < kWriteSize) return;
  file_.write(pending_);
  pending_.clear();
}

void TextFileStream::close() {
  file_.write(pending_);
  pending_.clear();
  file_.finish();
}

}  // namespace velmora::cli
