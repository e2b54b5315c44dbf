#include "cli/use/use_results.h"

namespace velmora::cli {

inference::AnalysisOptions analysisOptions(const UseOptions& options, bool withTopics) {
  inference::AnalysisOptions analysis;
  inference::HeldOutOptions& estimator = analysis.prediction.estimator;
  estimator.particles = options.particles;
  estimator.rejuvenatedPositions = options.resampleWindow;
  estimator.seed = options.seed;
  estimator.threads = options.threads;
  analysis.prediction.prior = options.uniformPrior ? inference::ClassPrior::kUniform
                                                   : inference::ClassPrior::kTrainingFrequencies;
  analysis.foldIn.burnIn = options.burnin;
  analysis.foldIn.samples = options.samples;
  analysis.foldIn.seed = options.seed;
  analysis.foldIn.threads = options.threads;
  analysis.withTopics = withTopics;
  return analysis;
}

UseResults computeUseResults(const inference::FittedModel& model, const NewCorpus& corpus,
                             const UseOptions& options, bool withTopics,
                             const inference::StopRequest& stop, inference::DocumentCount& done) {
  inference::AnalysisOptions analysis = analysisOptions(options, withTopics);
  analysis.prediction.estimator.stop = analysis.foldIn.stop = &stop;
  analysis.prediction.estimator.documentsDone = analysis.foldIn.documentsDone = &done;
  return inference::analyseDocuments(model, corpus.documents, analysis);
}

}  // namespace velmora::cli
