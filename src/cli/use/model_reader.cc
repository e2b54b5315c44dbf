#include "cli/use/model_reader.h"

#include <filesystem>

#include "cli/input_error.h"
#include "cli/read/model_directory_lock.h"
#include "modelfile/model_file_error.h"
#include "modelfile/model_file_reader.h"

namespace velmora::cli {
namespace {

// The model as the inference takes it: PHI's samples row-major, the
// training documents of each class counted.
inference::FittedModel fittedModelOf(const modelfile::StoredModel& stored) {
  inference::FittedModel model;
  model.NW = stored.NW;
  model.NT = stored.NT;
  model.classTopics = *stored.classTopics;
  model.classAlpha = stored.classAlpha;
  model.beta = stored.beta;
  for (const std::vector<double>& phi : stored.phi)
    model.wordTopicSamples.push_back(
        inference::rowMajorFromColumnMajor(phi.data(), stored.NW, stored.NT));
  model.vocabulary = stored.vocabulary;
  model.classLabels = stored.classNames;
  model.classDocuments.assign(stored.NC(), 0);
  for (int c : *stored.documentClass) ++model.classDocuments[static_cast<std::size_t>(c)];
  return model;
}

}  // namespace

ModelDirectory readModelDirectory(const std::string& directory) {
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error))
    throw CliError(directory + ": no such model directory (the output directory of velmora fit)");
  const std::string path = (std::filesystem::path(directory) / "model.mat").string();
  const ModelDirectoryLock lock(directory);
  if (!std::filesystem::is_regular_file(path, error))
    throw CliError(path + ": missing: " + directory +
                   " is no model directory written by velmora fit");
  try {
    modelfile::StoredModel stored = modelfile::readModelFile(path, modelfile::ModelUse::inference);
    ModelDirectory read{fittedModelOf(stored), std::move(stored.tokenizer), path};
    const std::string modelError = inference::findModelError(read.model);
    if (!modelError.empty()) throw CliError(path + ": does not hold a model: " + modelError);
    return read;
  } catch (const modelfile::ModelFileError& bad) {
    throw CliError(bad.what());
  }
}

}  // namespace velmora::cli
