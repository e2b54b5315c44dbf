// The bundled demo corpus (examples/kjv, a UCI bag of words with a labels
// file) as sampler inputs, the way `make demo` fits it: counts expanded
// to tokens in file order, classes numbered by first appearance with the
// label "-" (or an empty one) as the shared class.
#pragma once

#include <string>

#include "sampler/api/fit.h"

namespace velmora {

// Returns false when the files cannot be read.
bool readDemoCorpus(const std::string& directory, int sharedTopics,
                    int classTopics, Corpus& corpus, FitConfig& config);

}  // namespace velmora
