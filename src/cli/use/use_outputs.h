// The files of `velmora infer OUT`:
//   doc-topics.csv         per document: name, class (given or predicted)
//                          and the topic proportions of the fold-in;
//   doc-loglik.csv         per document: name, class, known and unknown
//                          tokens, held-out log-likelihood and per token;
//   predicted-classes.csv  per document: name, given label, predicted
//                          class and the posterior of every class;
//   summary.json           the inputs, the options, the totals (per-token
//                          log-likelihood, perplexity, unknown words and
//                          labels) and, with labels, the accuracy and the
//                          confusion table.
#pragma once

#include <string>

#include "cli/use/new_corpus.h"
#include "cli/use/use_options.h"
#include "cli/use/use_results.h"
#include "inference/fitted_model.h"

namespace velmora::cli {

void writeInferDocTopics(const std::string& path, const inference::FittedModel& model,
                         const NewCorpus& corpus, const UseResults& results);
void writeDocLoglik(const std::string& path, const inference::FittedModel& model,
                    const NewCorpus& corpus, const UseResults& results);
void writePredictedClasses(const std::string& path, const inference::FittedModel& model,
                           const NewCorpus& corpus, const UseResults& results);
void writeInferSummary(const std::string& path, const UseOptions& options,
                       const inference::FittedModel& model, const NewCorpus& corpus,
                       const UseResults& results);

// The accuracy line of `velmora evaluate` and the summary: the accuracy
// over the labelled documents and that of always guessing the most
// frequent given class.
double majorityAccuracy(const NewCorpus& corpus, int NC);

}  // namespace velmora::cli
