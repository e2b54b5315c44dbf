// The documents' topic proportions, averaged over the samples (THETA's
// rows), in either of two forms:
// - doc-topics.csv, dense: one row per document with its name, its class
//   and every topic's proportion, under the header "document,class," and
//   one column per topic named by its number, block and block's class
//   ("topic3 block1 news");
// - doc-topics-sparse.csv, long: per document the topics whose proportion
//   is at least a threshold, at most the k largest, each a row
//   "document,class,topic,proportion", by falling proportion (equal ones
//   by topic number), a proportion of 0 never; or, the form written by
//   default for large outputs, per document the topics that held one of
//   its tokens in some sample.
// Text fields are quoted as CSV requires when they hold a comma, a quote or
// a line end. A proportion that is not a number (a document of a class
// without tokens, whose alpha is NaN) is written NA; in the sparse form
// such a document has one row, its topic and proportion NA.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/write/topic_samples.h"

namespace velmora::cli {

// Which topics the sparse form keeps of each document.
struct SparseTopics {
  int maxTopics = 0;       // at most this many; 0: no limit
  double threshold = 0.0;  // proportions below it are left out
};

// The samples are THETA's; each row's means are formed as it is written,
// entry by entry summed in sample order and divided by the number of
// samples, so neither the means nor the file's text are ever held whole.
void writeDocTopicsFile(const std::string& path,
                        const TopicSamples& theta,
                        const LabelledCorpus& corpus, const ModelSetup& setup);

void writeSparseDocTopicsFile(const std::string& path,
                              const TopicSamples& theta,
                              const LabelledCorpus& corpus, const ModelSetup& setup,
                              const SparseTopics& keep);

// doc-topics-sparse.csv with each document's topics that held one of its
// tokens in some sample: those whose proportion is above the share alpha
// alone gives it, which a topic without its tokens in any sample has to
// the bit (the mean over samplesSummed samples of (0 + a_t) / (n_d +
// sum_t a_t), with classAlpha the vectors the samples used).
void writeDocTopicsWithTokensFile(const std::string& path,
                                  const TopicSamples& theta,
                                  const LabelledCorpus& corpus, const ModelSetup& setup,
                                  const std::vector<std::vector<double>>& classAlpha,
                                  int samplesSummed);

}  // namespace velmora::cli
