// Planted corpora for the inference tests: every topic puts most of its
// weight on its own words, a shared block and one block per class; each
// document of class c mixes the shared block and c's block with
// proportions drawn from a Dirichlet, and every token's topic is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "inference/fitted_model.h"
#include "inference/new_documents.h"
#include "sampler/api/fit.h"

namespace velmora::inference {

struct PlantedShape {
  int sharedTopics = 2;
  int classes = 3;         // classes besides class 0, which has no documents
  int topicsPerClass = 2;
  int wordsPerTopic = 15;  // NW = NT * wordsPerTopic
  double ownWordWeight = 0.9;
  double alpha = 0.5;
  double blockEmphasis = 1.0;  // the class block's proportions drawn this many times larger
  int documentsPerClass = 100;
  int tokensPerDocument = 60;
  std::uint64_t seed = 1;
};

struct PlantedCorpus {
  FittedModel truth;                       // the planted PHI as a one-sample model
  std::vector<NewDocument> documents;      // labelled with their class
  std::vector<std::vector<double>> planted;  // per document: its tokens' share of each topic (NT)
};

PlantedCorpus makePlantedCorpus(const PlantedShape& shape);

// The documents of `which` (indices) as a fit's corpus, and the fit's
// configuration with `topicsPerClass` topics in each class block and
// `sharedTopics` shared: the minka alpha step, alpha 0.5 on the open
// topics.
void fitInputs(const PlantedCorpus& corpus, const std::vector<int>& which, int sharedTopics,
               int topicsPerClass, Corpus& fitCorpus, FitConfig& config);

std::vector<NewDocument> subset(const std::vector<NewDocument>& documents,
                                const std::vector<int>& which);

}  // namespace velmora::inference
