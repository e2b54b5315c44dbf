// The minka alpha step's scratch (update_alpha_minka.cc), for the burn-in.
#pragma once

#include "host/host_blocks.h"
#include "sampler/minka/count_histograms.h"

namespace velmora {

struct SamplerState;

// Under the joint rule topicHistograms holds the counts of every
// document's open topics; under the per-class rule, those of class 0's
// documents, and poolHistograms those of one other class's.
// lengthHistograms holds the documents' lengths, one row a class, fixed at
// set-up.
struct MinkaScratch {
  HostBlocks blocks;
  CountHistograms topicHistograms;   // NT rows
  CountHistograms poolHistograms;    // NT rows, per-class rule only
  CountHistograms lengthHistograms;  // NC rows
};

// The histograms, with the documents' lengths tallied.
void allocateMinkaScratch(SamplerState& s);

}  // namespace velmora
