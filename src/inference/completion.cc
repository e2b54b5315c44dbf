/*
 * Scores how well a model predicts one half of each document's known words from the other half.
 * scoreCompletion checks its input, splits the documents, folds the first halves in with infer,
 * and sums the log probability of the second halves under the resulting topic proportions and the
 * mean PHI.
 */
#include "inference/completion.h"

#include <cmath>
#include <cstddef>

#include "inference/inference_error.h"

namespace velmora::inference {
namespace {

// Both vectors get an entry for every document, even an empty one, so index d means the same
// document in each and in the caller's list.
struct SplitDocuments {
  std::vector<NewDocument> folded;           // the even positions, with the label
  std::vector<std::vector<int>> scored;      // the odd positions
};

SplitDocuments splitByPosition(const std::vector<NewDocument>& documents) {
  SplitDocuments split;
  std::vector<int> known;
  for (const NewDocument& document : documents) {
    knownWordsOf(document, known);
    NewDocument folded;
    folded.label = document.label;
    std::vector<int> scored;
    // Positions count known words only: of a, unknown, b, c, the words a and c are folded in and b
    // is scored.
    for (std::size_t i = 0; i < known.size(); ++i)
      (i % 2 == 0 ? folded.words : scored).push_back(known[i]);
    split.folded.push_back(std::move(folded));
    split.scored.push_back(std::move(scored));
  }
  return split;
}

// The mean of the model's PHI samples, word w and topic t at w*NT + t,
// summed in sample order.
std::vector<double> meanWordTopic(const FittedModel& model) {
  std::vector<double> mean(static_cast<std::size_t>(model.NW) * model.NT, 0.0);
  for (const std::vector<double>& sample : model.wordTopicSamples)
    for (std::size_t i = 0; i < mean.size(); ++i) mean[i] += sample[i];
  for (double& value : mean) value /= model.NS();
  return mean;
}

}  // namespace

double CompletionScore::perTokenLoglik() const {
  // NaN rather than 0, which would read as a perfect score; perplexity passes the NaN on.
  return scoredTokens > 0 ? loglik / static_cast<double>(scoredTokens) : std::nan("");
}

double CompletionScore::perplexity() const { return std::exp(-perTokenLoglik()); }

CompletionScore scoreCompletion(const FittedModel& model,
                                const std::vector<NewDocument>& documents,
                                const InferOptions& foldIn) {
  throwIfError(findModelError(model));
  throwIfError(findDocumentError(model, documents, Labels::kRequired));
  const SplitDocuments split = splitByPosition(documents);
  const InferResult topics = infer(model, split.folded, foldIn);
  const std::vector<double> phi = meanWordTopic(model);
  const int NT = model.NT;
  CompletionScore score;
  for (std::size_t d = 0; d < documents.size(); ++d) {
    // Row d of the proportions, NT entries, matched topic by topic with the word's row of phi.
    const double* theta = topics.docTopic.data() + d * NT;
    score.foldedTokens += static_cast<long long>(split.folded[d].words.size());
    for (int w : split.scored[d]) {
      const double* row = phi.data() + static_cast<std::size_t>(w) * NT;
      double p = 0.0;
      for (int t = 0; t < NT; ++t) p += theta[t] * row[t];
      // The mixture is summed over topics before the logarithm, token by token, so a word scored
      // twice counts twice.
      score.loglik += std::log(p);
      ++score.scoredTokens;
    }
  }
  return score;
}

}  // namespace velmora::inference
