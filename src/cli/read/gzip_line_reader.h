// Reads a gzip-compressed file line by line (a file that is not compressed
// reads as it is), with the checks of LineReader: each line well-formed
// UTF-8, without a NUL or a lone CR. A damaged or cut-short stream is an
// error naming the file and the line it broke in, never an early end; so
// is a line longer than the memory this process may use can hold.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>

#include "cli/input_error.h"
#include "cli/read/memory_budget.h"

namespace velmora::cli {

class GzipLineReader {
 public:
  // Throws CliError naming the file when it is missing, is not a regular
  // file or cannot be opened.
  explicit GzipLineReader(const std::string& path);
  ~GzipLineReader();
  GzipLineReader(const GzipLineReader&) = delete;
  GzipLineReader& operator=(const GzipLineReader&) = delete;

  // The next line without its line end; false at the end of the file.
  bool next(std::string& line);

  // The line last returned by next(), or the file as a whole before it.
  SourceLocation location() const { return {path_, lineNumber_}; }

 private:
  // More of the decompressed bytes into buffer_; false at the end.
  bool readMore();
  [[noreturn]] void failOnStreamError();
  // Refuses a line whose bytes so far (a stream that decompresses to one
  // endless line) this process cannot hold.
  void checkLineFits(std::size_t lineBytes) const;

  std::string path_;
  gzFile file_ = nullptr;
  std::string buffer_;  // decompressed bytes from begin_ on not yet returned
  std::size_t begin_ = 0;
  long lineNumber_ = 0;
  MemoryBudget budget_;
};

}  // namespace velmora::cli
