#include "inference/model_from_fit.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace velmora::inference {

std::vector<long long> classDocumentCounts(const std::vector<int>& docClass, int NC) {
  std::vector<long long> counts(static_cast<std::size_t>(NC), 0);
  for (int c : docClass) ++counts[static_cast<std::size_t>(c)];
  return counts;
}

std::vector<std::vector<double>> modelAlpha(std::vector<std::vector<double>> classAlpha) {
  for (std::vector<double>& alpha : classAlpha)
    for (double& entry : alpha)
      if (!std::isfinite(entry)) entry = 1.0;
  return classAlpha;
}

FittedModel modelFromFit(const FitResults& results, int NW, const std::vector<int>& classTopics,
                         const std::vector<int>& docClass, SampleLayout layout) {
  FittedModel model;
  model.NW = NW;
  model.NT = results.NT;
  model.classTopics = classTopics;
  model.classAlpha = modelAlpha(results.classAlpha);
  model.beta = results.beta;
  if (layout == SampleLayout::kColumnMajor) {
    for (const std::vector<double>& phi : results.wordTopicSamples)
      model.wordTopicSamples.push_back(rowMajorFromColumnMajor(phi.data(), model.NW, model.NT));
  } else {
    model.wordTopicSamples = results.wordTopicSamples;
  }
  model.classDocuments = classDocumentCounts(docClass, static_cast<int>(classTopics.size()));
  return model;
}

FittedModel modelFromFit(const Corpus& corpus, const FitConfig& config, const FitResults& results) {
  return modelFromFit(results, corpus.NW, config.classTopics, corpus.docClass,
                      config.options.sampleLayout);
}

}  // namespace velmora::inference
