// What the partitioned samplers read of a run: the corpus and its topic
// blocks as plain arrays, none of them owned. Block 0 is the shared block,
// open to every document; block c >= 1 is open to class c's documents.
// Topics are numbered block after block, block c ending (exclusive) at
// classTopicEnd[c].
#pragma once

#include "sampler/api/domain.h"

namespace velmora {

struct CorpusView {
  int NW = 0;
  int ND = 0;
  int NC = 0;
  int ntokens = 0;
  const int* tokenWord = nullptr;      // ntokens, 0..NW-1
  const int* tokenDoc = nullptr;       // ntokens, 0..ND-1
  const int* docClass = nullptr;       // ND, 0..NC-1
  const int* classTopicEnd = nullptr;  // NC, non-decreasing
};

inline int topicsOf(const CorpusView& corpus) { return corpus.classTopicEnd[corpus.NC - 1]; }

// Class c's open topics (the domain's rule, from the blocks' ends).
using domain::OpenTopics;
using domain::openTopicsOf;

}  // namespace velmora
