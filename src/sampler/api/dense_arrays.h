// What the exact sampler's run holds in arrays of NW*NT and ND*NT entries
// through fit(): the dense counts, the samples FitResults keeps (each one,
// or the mean's block and sums), the sample being stored and, under the
// defined alpha step, its snapshot of the document-topic counts. A lower
// bound of the run's memory, known before anything is allocated, so that
// a front end can refuse a run that cannot fit. The sparse sampler keeps
// none of them while it runs (its mean's blocks are its outputs).
#pragma once

#include <cstdint>

#include "sampler/api/fit.h"

namespace velmora {

std::uint64_t exactDenseArrayBytes(const Corpus& corpus, const FitConfig& config);

}  // namespace velmora
