// The document-frequency filters: a word found in fewer than minDocFreq
// documents, or in more than maxDocFraction of all documents, is dropped
// with all its tokens. The words kept keep their order and are renumbered
// without gaps; the tokens kept keep theirs.
#pragma once

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

// With minDocFreq <= 1 and maxDocFraction >= 1 nothing is dropped, not
// even a word that no token uses.
void filterVocabulary(LabelledCorpus& corpus, int minDocFreq,
                      double maxDocFraction);

}  // namespace velmora::cli
