// Errors in what the user handed the tool. Every message says where the
// fault is (a file and line, a file, or an option) and what is wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace velmora::cli {

// A place in an input file; line 0 stands for the file as a whole.
struct SourceLocation {
  std::string file;
  long line = 0;
};

// "FILE:LINE", or "FILE" for the file as a whole.
std::string describe(const SourceLocation& where);

class CliError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "FILE:LINE: what".
[[noreturn]] void failAt(const SourceLocation& where, const std::string& what);

}  // namespace velmora::cli
