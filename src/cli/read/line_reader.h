// Reads an input file line by line, keeping count of the line number for
// error messages. Every line is checked to be well-formed UTF-8; a CR
// before the line end is dropped, so files with DOS line ends read the
// same, and so is a UTF-8 byte-order mark at the start of the file. A NUL
// byte, and a CR anywhere else (CR-only line ends), are refused with the
// file, line and column.
#pragma once

#include <fstream>
#include <string>

#include "cli/input_error.h"

namespace velmora::cli {

class LineReader {
 public:
  // Throws CliError naming the file when it is missing, is not a regular
  // file or cannot be opened.
  explicit LineReader(const std::string& path);

  // The next line without its line end; false at the end of the file.
  bool next(std::string& line);

  // The line last returned by next(), or the file as a whole before it.
  SourceLocation location() const { return {path_, lineNumber_}; }

 private:
  std::string path_;
  std::ifstream stream_;
  long lineNumber_ = 0;
};

// The checks and clean-up of next() for a line read otherwise (without its
// LF) at where: its CR dropped, on line 1 its byte-order mark, a NUL, a
// lone CR or invalid UTF-8 refused (CliError).
void checkLineText(std::string& line, const SourceLocation& where);

// Throws CliError naming the file when it is missing or is not a regular
// file.
void checkIsReadableFile(const std::string& path);

// A line of blanks and tabs only.
bool isBlankLine(const std::string& line);

}  // namespace velmora::cli
