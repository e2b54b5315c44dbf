// The counts of one sample as rows of non-zero entries (api/sample_counts.h),
// tallied from the tokens' topics, so that the sparse sampler's samples
// need no dense count array: O(tokens + words + documents) memory, from
// the host, made at the sweep whose sample is stored and given back once
// it is.
#pragma once

#include "host/host_blocks.h"
#include "sampler/api/sample_counts.h"
#include "sampler/sparse/corpus_view.h"

namespace velmora {

struct SampleCountRows {
  HostBlocks blocks;
  bool made = false;
  int* wordStart = nullptr;  // NW + 1
  CountEntry* wordEntry = nullptr;
  int* docStart = nullptr;  // ND + 1
  CountEntry* docEntry = nullptr;
};

// The rows of the tokens' topics (the corpus's order), made afresh.
void tallySampleCountRows(SampleCountRows& rows, const CorpusView& corpus, int NT,
                          const int* tokenTopic);

}  // namespace velmora
