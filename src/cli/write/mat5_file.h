// A MAT version 5 file, uncompressed, written through a CheckedFile (every
// write checked): model.mat wherever each variable fits in the 2 GB a
// version 5 variable holds. Its bytes are those matio writes for the same
// variables (tag forms, padding, a name of up to 4 bytes in the small
// form, text as miUINT16), which every reader of model.mat reads; a cell
// of PHI's or THETA's samples is made a block of columns at a time as it
// is written (cli/write/column_cell.h). The file is checked whole once
// closed (cli/write/mat_file_check.h).
#pragma once

#include <matio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/write/checked_file.h"
#include "cli/write/column_cell.h"

namespace velmora::cli {

class Mat5File {
 public:
  // Creates path (or empties it) and writes the header with text in its
  // first 116 bytes; throws CliError naming the file.
  Mat5File(const std::string& path, const std::string& text);

  // A real double matrix, a char matrix of UTF-16 units, or a cell of
  // those, as matio describes them.
  void write(const matvar_t& variable);
  void write(const char* name, const ColumnCell& cell);

  // Flushes to the disk, closes, and checks the file holds every variable.
  void close();

 private:
  void matrix(const matvar_t& variable, const char* name);
  void matrixHead(std::uint64_t bytes, std::uint8_t arrayClass, const std::size_t* dims,
                  int rank, const char* name);
  void tag(std::uint32_t type, std::uint64_t bytes);
  void bytes(const void* data, std::size_t size);
  void padding(std::uint64_t size);
  void flush();

  CheckedFile file_;
  std::vector<unsigned char> buffer_;
  std::vector<std::string> written_;
};

}  // namespace velmora::cli
