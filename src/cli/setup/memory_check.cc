#include "cli/setup/memory_check.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/input_error.h"
#include "sampler/api/dense_arrays.h"

namespace velmora::cli {
namespace {

std::uint64_t lowerLimit(std::uint64_t bytes, int resource) {
  struct rlimit limit {};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return bytes;
  const std::uint64_t soft = static_cast<std::uint64_t>(limit.rlim_cur);
  return soft < bytes ? soft : bytes;
}

std::string gigabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  return text;
}

}  // namespace

std::uint64_t usableMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  std::uint64_t bytes = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) *
                                                        static_cast<std::uint64_t>(pageSize)
                                                  : UINT64_MAX;
  bytes = lowerLimit(bytes, RLIMIT_AS);
  return lowerLimit(bytes, RLIMIT_DATA);
}

void checkDenseArraysFit(const Corpus& corpus, const FitConfig& config, std::uint64_t available) {
  if (config.options.sampler != Sampler::kExact) return;
  const std::uint64_t needed = exactDenseArrayBytes(corpus, config);
  if (needed <= available) return;
  throw CliError(
      "the exact sampler keeps dense arrays of NW*NT and ND*NT entries (its counts "
      "and samples): " +
      gigabytes(needed) + " for this run, more than the " + gigabytes(available) +
      " of memory this process may use; the sparse sampler (--sampler sparse) "
      "holds no such array while it runs, only its outputs' means");
}

}  // namespace velmora::cli
