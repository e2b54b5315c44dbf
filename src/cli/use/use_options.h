// Everything `velmora infer` and `velmora evaluate` are told on their
// command lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/fit_options.h"
#include "cli/use/model_format.h"
#include "inference/inference_defaults.h"

namespace velmora::cli {

enum class UseCommand { kInfer, kEvaluate };

struct UseOptions {
  UseCommand command = UseCommand::kInfer;
  std::string modelDir;
  // evaluate: what modelDir names, and the priors an export may lack.
  ModelFormat modelFormat = ModelFormat::kVelmora;
  std::optional<double> peerAlpha;
  std::optional<double> peerBeta;

  // The new documents, in any format `velmora fit` reads.
  std::string corpusPath;
  CorpusFormat format = CorpusFormat::kText;
  std::string vocabPath;
  std::string labelsPath;
  std::vector<std::string> stopwordFiles;
  bool keepStopwords = false;
  std::string tokenRegex;
  bool keepDigits = false;
  // Split text by the options above, not as the model's fit did.
  bool overrideTokenizer = false;

  // The fold-in chains (infer), the held-out estimator and the prior of
  // class prediction.
  int burnin = inference::kDefaultFoldInBurnIn;
  int samples = inference::kDefaultFoldInSamples;
  int particles = inference::kDefaultParticles;
  int resampleWindow = inference::kDefaultResampledPositions;
  bool uniformPrior = false;
  // evaluate: document completion in place of the held-out estimator,
  // its fold-in of --burnin and --samples sweeps.
  bool completion = false;
  std::uint64_t seed = 1;
  int threads = 0;  // 0: one for each processor (inference::kEveryProcessor)

  // The output (infer).
  std::string outputDir;
  bool force = false;
  bool quiet = false;
};

}  // namespace velmora::cli
