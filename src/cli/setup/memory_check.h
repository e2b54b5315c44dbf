// Whether the exact sampler's dense arrays (sampler/api/dense_arrays.h)
// fit in the memory this process may use: the machine's physical memory,
// or less where a resource limit on the address space or the data segment
// says so. Checked before the fit, so that a run that would fail for want
// of memory after its set-up, or push the machine into swap, is refused
// at once, naming the sampler that would fit.
#pragma once

#include <cstdint>

#include "sampler/api/fit.h"

namespace velmora::cli {

// The bytes this process may hold at most, as far as it can tell.
std::uint64_t usableMemoryBytes();

// Throws CliError where the exact sampler's arrays need more than
// available bytes; nothing under the sparse sampler.
void checkDenseArraysFit(const Corpus& corpus, const FitConfig& config, std::uint64_t available);

}  // namespace velmora::cli
