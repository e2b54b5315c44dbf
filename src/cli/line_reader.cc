#include "cli/line_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/utf8.h"

namespace velmora::cli {
namespace {

void checkIsReadableFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    failAt({path, 0}, std::string("cannot open: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) failAt({path, 0}, "not a regular file");
}

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

LineReader::LineReader(const std::string& path) : path_(path) {
  checkIsReadableFile(path);
  stream_.open(path, std::ios::binary);
  if (!stream_)
    failAt({path, 0}, std::string("cannot open: ") + std::strerror(errno));
}

bool LineReader::next(std::string& line) {
  if (!std::getline(stream_, line)) {
    if (stream_.bad()) failAt({path_, 0}, "read error");
    return false;
  }
  ++lineNumber_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t bad = findInvalidUtf8(line);
  if (bad != std::string::npos)
    failAt(location(), "invalid UTF-8: byte " +
                           hexByte(static_cast<unsigned char>(line[bad])) +
                           " at column " + std::to_string(bad + 1));
  return true;
}

bool isBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace velmora::cli
