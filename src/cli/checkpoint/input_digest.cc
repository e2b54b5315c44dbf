#include "cli/checkpoint/input_digest.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The path at the end of a line "SIZE CRC32 PATH".
std::string pathOf(const std::string& line) {
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  return second == std::string::npos ? line : line.substr(second + 1);
}

}  // namespace

std::string digestOfFiles(const std::vector<std::string>& paths) {
  std::string digest;
  std::vector<char> buffer(1 << 20);
  for (const std::string& path : paths) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw CliError(path + ": cannot be read: " + std::strerror(errno));
    uLong crc = crc32(0L, Z_NULL, 0);
    unsigned long long size = 0;
    while (file) {
      file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const std::streamsize got = file.gcount();
      crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
      size += static_cast<unsigned long long>(got);
    }
    digest += std::to_string(size) + " " + std::to_string(crc) + " " + path + "\n";
  }
  return digest;
}

std::string firstChangedFile(const std::string& then, const std::string& now) {
  const std::vector<std::string> before = linesOf(then);
  const std::vector<std::string> after = linesOf(now);
  for (std::size_t k = 0; k < after.size(); ++k)
    if (k >= before.size() || before[k] != after[k]) return pathOf(after[k]);
  if (before.size() > after.size()) return pathOf(before[after.size()]);
  return "";
}

}  // namespace velmora::cli
