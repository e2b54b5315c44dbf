#include "planted_corpus.h"

#include <random>

namespace velmora::inference {
namespace {

// Topic t: ownWordWeight spread evenly over its own words, the rest evenly
// over every word.
FittedModel plantedModel(const PlantedShape& shape) {
  FittedModel model;
  model.NT = shape.sharedTopics + shape.classes * shape.topicsPerClass;
  model.NW = model.NT * shape.wordsPerTopic;
  model.classTopics.assign(shape.classes + 1, shape.topicsPerClass);
  model.classTopics[0] = shape.sharedTopics;
  model.classAlpha.assign(shape.classes + 1, std::vector<double>(model.NT, 0.0));
  for (int c = 0; c <= shape.classes; ++c) {
    const OpenTopicRange open = openTopicsOf(model, c);
    for (int k = 0; k < open.count(); ++k) model.classAlpha[c][open.topic(k)] = shape.alpha;
  }
  model.beta = 0.01;
  std::vector<double> phi(static_cast<std::size_t>(model.NW) * model.NT);
  for (int w = 0; w < model.NW; ++w)
    for (int t = 0; t < model.NT; ++t)
      phi[w * model.NT + t] = (1.0 - shape.ownWordWeight) / model.NW +
                              (w / shape.wordsPerTopic == t ? shape.ownWordWeight / shape.wordsPerTopic : 0.0);
  model.wordTopicSamples = {phi};
  model.classDocuments.assign(shape.classes + 1, shape.documentsPerClass);
  model.classDocuments[0] = 0;
  return model;
}

}  // namespace

PlantedCorpus makePlantedCorpus(const PlantedShape& shape) {
  PlantedCorpus corpus;
  corpus.truth = plantedModel(shape);
  const FittedModel& model = corpus.truth;
  std::mt19937_64 engine(shape.seed);
  std::gamma_distribution<double> gamma(shape.alpha);
  for (int d = 0; d < shape.classes * shape.documentsPerClass; ++d) {
    const int c = 1 + d % shape.classes;
    const OpenTopicRange open = openTopicsOf(model, c);
    std::vector<double> theta(model.NT, 0.0);
    for (int k = 0; k < open.count(); ++k)
      theta[open.topic(k)] = (k < open.sharedEnd ? 1.0 : shape.blockEmphasis) * gamma(engine);
    std::discrete_distribution<int> topicOf(theta.begin(), theta.end());
    NewDocument document;
    document.label = c;
    std::vector<double> share(model.NT, 0.0);
    for (int i = 0; i < shape.tokensPerDocument; ++i) {
      const int t = topicOf(engine);
      std::vector<double> column(model.NW);
      for (int w = 0; w < model.NW; ++w) column[w] = model.wordTopicSamples[0][w * model.NT + t];
      document.words.push_back(std::discrete_distribution<int>(column.begin(), column.end())(engine));
      share[t] += 1.0 / shape.tokensPerDocument;
    }
    corpus.documents.push_back(document);
    corpus.planted.push_back(share);
  }
  return corpus;
}

void fitInputs(const PlantedCorpus& corpus, const std::vector<int>& which, int sharedTopics,
               int topicsPerClass, Corpus& fitCorpus, FitConfig& config) {
  const int NC = static_cast<int>(corpus.truth.classTopics.size());
  fitCorpus = Corpus{};
  fitCorpus.NW = corpus.truth.NW;
  fitCorpus.ND = static_cast<int>(which.size());
  for (std::size_t d = 0; d < which.size(); ++d) {
    const NewDocument& document = corpus.documents[which[d]];
    fitCorpus.docClass.push_back(document.label);
    for (int w : document.words) {
      fitCorpus.tokenWord.push_back(w);
      fitCorpus.tokenDoc.push_back(static_cast<int>(d));
    }
  }
  config = FitConfig{};
  config.classTopics.assign(NC, topicsPerClass);
  config.classTopics[0] = sharedTopics;
  const int NT = sharedTopics + (NC - 1) * topicsPerClass;
  config.classAlpha.assign(NC, std::vector<double>(NT, 0.0));
  for (int c = 0; c < NC; ++c) {
    for (int t = 0; t < sharedTopics; ++t) config.classAlpha[c][t] = 0.5;
    if (c > 0)
      for (int t = 0; t < topicsPerClass; ++t)
        config.classAlpha[c][sharedTopics + (c - 1) * topicsPerClass + t] = 0.5;
  }
  config.beta = 0.1;
  config.N = 150;
  config.NS = 5;
  config.LAG = 10;
  config.SEED = 5;
  config.options.alphaStep = AlphaStep::kMinka;
}

std::vector<NewDocument> subset(const std::vector<NewDocument>& documents,
                                const std::vector<int>& which) {
  std::vector<NewDocument> chosen;
  for (int d : which) chosen.push_back(documents[d]);
  return chosen;
}

}  // namespace velmora::inference
