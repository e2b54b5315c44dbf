// The counts of one sample as rows of non-zero entries (api/sample_counts.h),
// topics ascending, so that the sparse sampler's samples need no dense
// count array: from the host, made at the sweep whose sample is stored and
// given back once it is. Where the sampler holds every token, the rows are
// read from its own word and document lists, with no scratch beyond them;
// a process of a run spread over several, whose lists are its own shards',
// tallies them from the gathered topics, in n ints of scratch.
#pragma once

#include "host/host_blocks.h"
#include "sampler/api/sample_counts.h"
#include "sampler/sparse/corpus_view.h"
#include "sampler/sparse/doc_topic_lists.h"
#include "sampler/sparse/word_topic_lists.h"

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

// The same rows, made afresh from lists that hold every token's counts.
void copySampleCountRows(SampleCountRows& rows, const WordTopicLists& words,
                         const DocTopicLists& docs, int NW, int ND);

}  // namespace velmora
