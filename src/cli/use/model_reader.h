// A model directory that `velmora fit` wrote, read back for `velmora
// infer` and `velmora evaluate`: model.mat's PHI samples (or their mean),
// ALPHAOUT, BETAOUT, TC, VOCABULARY, CLASSES and DOCCLASS (the training
// documents of each class, the prior of class prediction), read under the
// directory's lock (cli/read/model_directory_lock.h) and checked by the
// one model.mat reader (modelfile/model_file_reader.h).
#pragma once

#include <optional>
#include <string>

#include "inference/fitted_model.h"
#include "modelfile/tokenizer_record.h"

namespace velmora::cli {

// Throws CliError, naming the directory, the file or the variable, for a
// directory or model.mat that is missing, a file that is no MAT file or is
// cut short, a model.mat of another MODELFORMAT (or of a velmora that
// wrote none), one that holds no sample of PHI (--store-samples none), and
// variables whose sizes or values do not make a model.
// The tokenizer is how the fit split its text, where model.mat records it.
struct ModelDirectory {
  inference::FittedModel model;
  std::optional<modelfile::TokenizerRecord> tokenizer;
  std::string modelPath;  // DIR/model.mat
};
ModelDirectory readModelDirectory(const std::string& directory);

}  // namespace velmora::cli
