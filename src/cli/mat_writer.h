// model.mat: the five results of the MATLAB call under their own names and
// in its shapes (PHI and THETA NS-by-1 cells of NW-by-NT and ND-by-NT
// matrices, LOGLIK N-by-1, ALPHAOUT an NC-by-1 cell of 1-by-NT rows,
// BETAOUT 1-by-1), plus VOCABULARY, CLASSES and DOCUMENTS, column cells of
// the words, class names and document names. The file is MAT version 5,
// which MATLAB and Octave both load; its header carries no date, so the
// same run always writes the same bytes.
#pragma once

#include <string>

#include "cli/labelled_corpus.h"
#include "cli/model_setup.h"
#include "sampler/fit.h"

namespace velmora::cli {

// Throws CliError when a variable would pass the 2 GB limit of a version 5
// variable, before the file is created, and when writing fails.
void writeModelFile(const std::string& path, const FitResults& results,
                    const LabelledCorpus& corpus, const ModelSetup& setup);

}  // namespace velmora::cli
