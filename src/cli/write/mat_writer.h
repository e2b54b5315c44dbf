// model.mat: the five results of the MATLAB call under their own names and
// in its shapes (PHI and THETA NS-by-1 cells of NW-by-NT and ND-by-NT
// matrices, or 1-by-1 cells of their means, or 0-by-1 cells; LOGLIK N-by-1, ALPHAOUT an NC-by-1 cell of 1-by-NT rows,
// BETAOUT 1-by-1), plus VOCABULARY, CLASSES and DOCUMENTS, column cells of
// the words, class names and document names, TC, DOCCLASS and MODELFORMAT
// for using the model again, and for a text corpus TOKENREGEX,
// KEEPDIGITS, LOWERCASE and STOPWORDS, how it was split into words. The
// file is MAT version 5, which MATLAB, Octave, scipy and R load, wherever
// every variable fits in one; else MAT version 7.3 (HDF5), which MATLAB,
// matio and h5py load, with the same variables. Its header carries no
// date, so the same run always writes the same bytes.
#pragma once

#include <string>

#include "cli/fit_options.h"
#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

// The layout of model.mat, written as MODELFORMAT: 1 adds TC, DOCCLASS
// and MODELFORMAT to the variables above.
constexpr int kModelFormat = 1;

// The version of this run's model.mat: asked, or for MatVersion::kAuto 5
// where every variable fits in the 2 GB that a version 5 variable holds,
// else 7.3. The sizes: PHI and THETA with storedSamples matrices each,
// LOGLIK with N entries, and the text cells. Throws CliError, naming path
// and the variable, where version 5 is asked for and a variable passes
// it. Everything it needs is known before the fit, which is when it is
// first called.
MatVersion modelFileVersion(const std::string& path, const LabelledCorpus& corpus,
                            const ModelSetup& setup, long long storedSamples, int N,
                            MatVersion asked);

// Writes the results' samples (NS of them, or one, their mean), or with
// withSamples false none: PHI and THETA are then 0-by-1 cells, as a call
// with NS = 0 returns them. Throws CliError when writing fails.
void writeModelFile(const std::string& path, const FitResults& results,
                    const LabelledCorpus& corpus, const ModelSetup& setup, bool withSamples,
                    MatVersion version);

}  // namespace velmora::cli
