#include "inference/model_from_fit.h"

namespace velmora::inference {

FittedModel modelFromFit(const Corpus& corpus, const FitConfig& config, const FitResults& results) {
  FittedModel model;
  model.NW = corpus.NW;
  model.NT = results.NT;
  model.classTopics = config.classTopics;
  model.classAlpha = results.classAlpha;
  model.beta = results.beta;
  if (config.options.sampleLayout == SampleLayout::kColumnMajor) {
    for (const std::vector<double>& phi : results.wordTopicSamples)
      model.wordTopicSamples.push_back(rowMajorFromColumnMajor(phi.data(), model.NW, model.NT));
  } else {
    model.wordTopicSamples = results.wordTopicSamples;
  }
  model.classDocuments.assign(config.classTopics.size(), 0);
  for (int c : corpus.docClass) ++model.classDocuments[c];
  return model;
}

}  // namespace velmora::inference
