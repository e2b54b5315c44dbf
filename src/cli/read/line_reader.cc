#include "cli/read/line_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/read/utf8.h"

namespace velmora::cli {
namespace {

// The UTF-8 byte-order mark that Windows tools put at the start of a file.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// A NUL would become part of a word, label or name, and a CR anywhere but
// before the line feed is a file of CR-only line ends (old Mac files),
// which would otherwise be read as one line: neither may be in a line.
void checkForbiddenBytes(const std::string& line, std::size_t skipped,
                         const SourceLocation& where) {
  const std::size_t found = line.find_first_of(std::string("\0\r", 2));
  if (found == std::string::npos) return;
  const std::string column = std::to_string(skipped + found + 1);
  if (line[found] == '\0')
    failAt(where, "a NUL byte (0x00) at column " + column +
                      ": no word, label or name may hold one");
  failAt(where, "a CR (0x0D) at column " + column +
                    " ends no line: lines must end in LF or CR-LF, not in CR alone "
                    "(as in old Mac files)");
}

}  // namespace

void checkIsReadableFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    failAt({path, 0}, std::string("cannot open: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) failAt({path, 0}, "not a regular file");
}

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
  checkLineText(line, location());
  return true;
}

void checkLineText(std::string& line, const SourceLocation& where) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Columns count from the start of the line as it is in the file.
  std::size_t skipped = 0;
  if (where.line == 1 && line.compare(0, sizeof kByteOrderMark - 1, kByteOrderMark) == 0) {
    skipped = sizeof kByteOrderMark - 1;
    line.erase(0, skipped);
  }
  checkForbiddenBytes(line, skipped, where);
  const std::size_t bad = findInvalidUtf8(line);
  if (bad != std::string::npos)
    failAt(where, "invalid UTF-8: byte " + hexByte(static_cast<unsigned char>(line[bad])) +
                      " at column " + std::to_string(skipped + bad + 1));
}

bool isBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace velmora::cli
