// The tool's model set-up: the core's classes, blocks and alpha vectors
// (sampler/api/class_setup.h) from the corpus's labels, with what is wrong
// worded in the tool's options and placed at the corpus's lines.
#pragma once

#include "cli/read/labelled_corpus.h"
#include "sampler/api/class_setup.h"

namespace velmora::cli {

// Throws CliError for a label that has tokens but no open topic, for a
// --class-topics label that no document has, and for a model without
// topics; throws InputError (sampler/fit.h), as the sampler would, for a
// model whose NW*NT or ND*NT exceeds 2^31-1.
ModelSetup setUpModel(const LabelledCorpus& corpus, const ModelOptions& options);

}  // namespace velmora::cli
