// What a corpus needs of the machine's memory, checked as the readers
// learn the corpus's sizes and before they allocate for them, so that a
// line such as "1 1 2000000000" is refused with its file and line instead
// of growing the process until the kernel ends it.
#pragma once

#include <cstdint>
#include <string>

#include "cli/input_error.h"

namespace velmora::cli {

// The least a run holds for every token: the corpus's word and document
// and the fit's topic and visiting order, four ints (a run of the exact
// sampler peaks at about 28 bytes a token).
inline constexpr std::uint64_t kBytesPerToken = 16;

// The most the process can hold: this machine's physical memory, or the
// process's address-space limit (RLIMIT_AS) or address width when lower.
struct MemoryLimit {
  std::uint64_t bytes;
  const char* what;  // "this machine's physical memory", ...
};
MemoryLimit memoryLimit();

// "29.8 GiB", "512.0 MiB".
std::string sizeInWords(std::uint64_t bytes);

// The memory limit, taken once, against which a reader checks what the
// corpus needs as it grows.
class MemoryBudget {
 public:
  MemoryBudget() : limit_(memoryLimit()) {}

  bool fits(std::uint64_t bytes) const { return bytes <= limit_.bytes; }

  // Throws CliError at `where`: `bytes` exceed the limit; `need` says what
  // needs them ("the corpus grows to 2000000000 tokens, which need").
  [[noreturn]] void refuse(std::uint64_t bytes, const std::string& need,
                           const SourceLocation& where) const;

  // " at least 32000000000 bytes (29.8 GiB), more than the 23.5 GiB of
  // this machine's physical memory".
  std::string beyond(std::uint64_t bytes) const;

 private:
  MemoryLimit limit_;
};

// What a fit holds at least: kBytesPerToken a token, its count arrays
// where they are dense (NW*NT, ND*NT and NT ints) and the samples it
// keeps ((NW + ND)*NT doubles each).
std::uint64_t fitBytes(std::uint64_t tokens, std::uint64_t NW, std::uint64_t ND,
                       std::uint64_t NT, std::uint64_t keptSamples, bool denseCounts);

// What the tokens and the unnamed records need: kBytesPerToken a token, a
// record for each unnamed document and each unnamed word.
std::uint64_t corpusBytes(std::uint64_t tokens, std::uint64_t unnamedDocuments,
                          std::uint64_t unnamedWords);

}  // namespace velmora::cli
