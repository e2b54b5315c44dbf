/*
 * Works out how much memory the process may hold and how much a corpus or a fit needs at least,
 * and words the refusal when the second exceeds the first. MemoryBudget takes memoryLimit() once
 * when it is built; readers pass corpusBytes() to fits() and call refuse() with the same figure
 * when it fails. The limit carries its own description, so the message names whichever bound was
 * lowest.
 */
#include "cli/read/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

MemoryLimit memoryLimit() {
  MemoryLimit limit{UINT64_MAX, "this machine's physical memory"};
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for a value it cannot tell; the limit then stays at UINT64_MAX, so that only
  // the checks below can lower it.
  if (pages > 0 && pageSize > 0)
    limit.bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  struct rlimit addressSpace {};
  if (::getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY &&
      static_cast<std::uint64_t>(addressSpace.rlim_cur) < limit.bytes)
    limit = {static_cast<std::uint64_t>(addressSpace.rlim_cur),
             "the process's address-space limit (ulimit -v)"};
  // Matters where size_t is narrower than 64 bits: with 32 bits the limit drops to 4 GiB however
  // much memory the machine has.
  if (static_cast<std::uint64_t>(SIZE_MAX) < limit.bytes)
    limit = {static_cast<std::uint64_t>(SIZE_MAX), "the process's address space"};
  return limit;
}

std::string sizeInWords(std::uint64_t bytes) {
  const double mebibytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
  char text[48];
  // 32000000000 bytes are 30517.6 MiB, which is past 1024 and so prints as "29.8 GiB".
  if (mebibytes < 1024.0)
    std::snprintf(text, sizeof text, "%.1f MiB", mebibytes);
  else
    std::snprintf(text, sizeof text, "%.1f GiB", mebibytes / 1024.0);
  return text;
}

std::string MemoryBudget::beyond(std::uint64_t bytes) const {
  return " at least " + std::to_string(bytes) + " bytes (" + sizeInWords(bytes) +
         "), more than the " + sizeInWords(limit_.bytes) + " of " + limit_.what;
}

void MemoryBudget::refuse(std::uint64_t bytes, const std::string& need,
                          const SourceLocation& where) const {
  failAt(where, need + beyond(bytes));
}

std::uint64_t fitBytes(std::uint64_t tokens, std::uint64_t NW, std::uint64_t ND,
                       std::uint64_t NT, std::uint64_t keptSamples, bool denseCounts) {
  // With NW = 1000, ND = 100 and NT = 10, dense counts take 10000 + 1000 + 10 = 11010 ints;
  // otherwise only the NT topic totals are counted, as a lower bound.
  const std::uint64_t countCells = denseCounts ? NW * NT + ND * NT + NT : NT;
  return tokens * kBytesPerToken + countCells * sizeof(int) +
         keptSamples * (NW + ND) * NT * sizeof(double);
}

std::uint64_t corpusBytes(std::uint64_t tokens, std::uint64_t unnamedDocuments,
                          std::uint64_t unnamedWords) {
  return tokens * kBytesPerToken + unnamedDocuments * sizeof(Document) +
         unnamedWords * sizeof(std::string);
}

}  // namespace velmora::cli
