// Small corpora for the partitioned samplers' tests, and their views.
#pragma once

#include <vector>

#include "sampler/api/fit.h"
#include "sampler/sparse/corpus_view.h"
#include "support/realistic_corpus.h"

namespace velmora {

// A corpus of a realistic shape, small: a Zipf vocabulary, long-tailed
// lengths, classes blocked or not.
inline void smallRealisticCorpus(int sharedTopics, int classes, int topicsPerClass, Corpus& corpus,
                                 FitConfig& config, unsigned seed = 5) {
  RealisticCorpusShape shape;
  shape.NW = 400;
  shape.ND = 150;
  shape.sharedTopics = sharedTopics;
  shape.classes = classes;
  shape.topicsPerClass = topicsPerClass;
  shape.medianLength = 25;
  shape.minLength = 1;
  shape.maxLength = 400;
  shape.seed = seed;
  makeRealisticCorpus(shape, corpus, config);
}

// The view of a corpus with its topic blocks' ends.
struct ViewedCorpus {
  Corpus corpus;
  std::vector<int> classTopicEnd;
  CorpusView view;

  ViewedCorpus(const Corpus& c, const std::vector<int>& classTopics) : corpus(c) {
    int end = 0;
    for (int topics : classTopics) classTopicEnd.push_back(end += topics);
    view = CorpusView{corpus.NW, corpus.ND, static_cast<int>(classTopicEnd.size()),
                      static_cast<int>(corpus.tokenWord.size()), corpus.tokenWord.data(),
                      corpus.tokenDoc.data(), corpus.docClass.data(), classTopicEnd.data()};
  }
  ViewedCorpus(const ViewedCorpus&) = delete;
};

}  // namespace velmora
