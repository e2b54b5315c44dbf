#include "cli/input_error.h"

namespace velmora::cli {

std::string describe(const SourceLocation& where) {
  if (where.line <= 0) return where.file;
  return where.file + ":" + std::to_string(where.line);
}

void failAt(const SourceLocation& where, const std::string& what) {
  throw CliError(describe(where) + ": " + what);
}

}  // namespace velmora::cli
