// The burn-in's count histograms of a run spread over processes: each
// process tallies the documents or word rows it holds (held_part.h), and
// the tallies are summed over the processes before the histograms are
// finished. Whole numbers, so every process ends with the histograms one
// process would have tallied over everything, and the steps computed from
// them give the same bits for any number of processes.
#pragma once

#include "sampler/minka/count_histograms.h"
#include "sampler/sparse/held_part.h"

namespace velmora {

struct RowRange {
  int begin;
  int end;  // exclusive
};

// Rows of the given ranges (apart from one another) summed over the
// processes, with every large count: call it between the last tally and
// finishCountHistograms, on every process alike. The rows outside the
// ranges must be empty on every process. Nothing to do without an
// exchange.
void sumCountHistograms(CountHistograms& histograms, const RowRange* ranges, int rangeCount,
                        const HeldPart& held);

}  // namespace velmora
