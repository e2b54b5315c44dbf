#include "cli/text_file.h"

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

}  // namespace velmora::cli
