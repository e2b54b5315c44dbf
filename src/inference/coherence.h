// Topic coherence of each topic's top words over the documents of a corpus
// (usually the training corpus), from document co-occurrence: D(v) is the
// number of documents holding word v, D(v, u) the number holding both, of
// ND documents. A topic's top words v_1..v_M are its M most probable
// words by PHI averaged over the model's samples (ties to the lower word
// id), and each score is a mean over the M(M-1)/2 pairs l < m:
//
//   UMass (Mimno, Wallach, Talley, Leenders and McCallum 2011):
//     log((D(v_m, v_l) + 1) / D(v_l)), the better-ranked word conditioning.
//     Their sum over the pairs is M(M-1)/2 times the mean reported here.
//   NPMI (Bouma 2009; Roeder, Both and Hinneburg 2015), with P(v) = D(v)/ND:
//     log(P(v_l, v_m) / (P(v_l) P(v_m))) / -log P(v_l, v_m); -1 for a pair
//     that never shares a document, 1 for one that shares every document.
//
// A pair with a word that no document holds has neither score: it is left
// out of its topic's means and counted. A block's score is the mean of its
// topics' scores (over those that have one).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "inference/fitted_model.h"
#include "inference/new_documents.h"

namespace velmora::inference {

struct CoherenceOptions {
  int topWords = 10;  // M, 2..NW
};

struct TopicCoherence {
  std::vector<std::vector<int>> topWords;  // per topic, best first
  std::vector<double> umass;               // per topic; NaN without a pair
  std::vector<double> npmi;
  std::vector<int> pairsLeftOut;           // per topic
  std::vector<double> blockUmass;          // per class block (NC); NaN without a score
  std::vector<double> blockNpmi;
};

std::string findCoherenceOptionsError(const FittedModel& model, const CoherenceOptions& options);

// The documents' labels are not used. Throws InferenceError for a model,
// a document or an option that cannot be taken.
TopicCoherence coherence(const FittedModel& model, const std::vector<NewDocument>& documents,
                         const CoherenceOptions& options);

// The top words of each topic, from PHI averaged over the samples.
std::vector<std::vector<int>> topWordsOf(const FittedModel& model, int M);

// The same from a fit's own samples of PHI, column-major (word w of topic
// t at t*NW + w), ranked by their mean (the samples summed in sample order
// and divided by their number): one topic's column at a time, so that no
// copy of PHI is made. At least one sample; M in 1..NW.
std::vector<std::vector<int>> topWordsOfMeanColumns(const std::vector<std::vector<double>>& samples,
                                                    int NW, int NT, int M);

// The same from NT columns of the mean (NW entries each) that nextColumn
// gives one after another, in topic order.
std::vector<std::vector<int>> topWordsOfColumns(
    int NW, int NT, int M, const std::function<void(std::vector<double>&)>& nextColumn);

// The scores of each topic's top words (words below NW, M of them each)
// and of each block of classTopics, over documents whose words lie below
// NW (or are unknown): coherence's, from top words found elsewhere.
TopicCoherence coherenceOfTopWords(int NW, const std::vector<int>& classTopics,
                                   std::vector<std::vector<int>> topWords,
                                   const std::vector<NewDocument>& documents);

}  // namespace velmora::inference
