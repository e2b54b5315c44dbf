#include "inference/fold_in.h"

#include <cstddef>

#include "inference/class_rows.h"
#include "inference/document_generator.h"
#include "inference/document_threads.h"
#include "inference/inference_error.h"
#include "inference/topic_draw.h"

namespace velmora::inference {
namespace {

struct FoldInScratch {
  std::vector<int> known;         // the document's known words
  std::vector<double> rows;       // the document's PHI rows, tokens * Kp
  std::vector<int> topic;         // each token's open topic, 0..K-1
  std::vector<int> count;         // Kp: the tokens of each open topic
  std::vector<double> docWeight;  // Kp: count + alpha
  std::vector<double> groupEnd;   // Kp / 4
  std::vector<double> kept;       // K: docWeight summed over the kept sweeps
};

// One chain over one sample's rows: the counts and weights of its tokens'
// topics, kept equal to count + alpha wherever a count changes.
class Chain {
 public:
  Chain(const ClassLayout& layout, FoldInScratch& s, DocumentGenerator& random)
      : Kp_(layout.Kp), alpha_(layout.alpha.data()), rows_(s.rows.data()), count_(s.count.data()),
        docWeight_(s.docWeight.data()), groupEnd_(s.groupEnd.data()), topic_(s.topic.data()),
        random_(random) {}

  // Token i takes a topic given the earlier tokens' (the chain's start).
  void start(int i) {
    take(i, drawTopic(rows_ + static_cast<std::size_t>(i) * Kp_, docWeight_, Kp_,
                      random_.uniform(), groupEnd_));
  }
  // Token i takes a topic given the others'.
  void redraw(int i) {
    const int old = topic_[i];
    docWeight_[old] = --count_[old] + alpha_[old];
    take(i, drawTopicNear(rows_ + static_cast<std::size_t>(i) * Kp_, docWeight_, Kp_,
                          random_.uniform(), groupEnd_, old));
  }

 private:
  void take(int i, int k) {
    topic_[i] = k;
    docWeight_[k] = ++count_[k] + alpha_[k];
  }

  int Kp_;
  const double* alpha_;
  const double* rows_;
  int* count_;
  double* docWeight_;
  double* groupEnd_;
  int* topic_;
  DocumentGenerator& random_;
};

// Each token drawn in order given the tokens before it, then the sweeps;
// the kept sweeps' docWeight added to kept.
void runChain(int tokens, const ClassLayout& layout, const InferOptions& options,
              FoldInScratch& s, DocumentGenerator& random) {
  s.count.assign(layout.Kp, 0);
  s.docWeight = layout.alpha;
  s.topic.resize(tokens);
  Chain chain(layout, s, random);
  for (int i = 0; i < tokens; ++i) chain.start(i);
  for (int sweep = 0; sweep < options.burnIn + options.samples; ++sweep) {
    for (int i = 0; i < tokens; ++i) chain.redraw(i);
    if (sweep >= options.burnIn)
      for (int k = 0; k < layout.K; ++k) s.kept[k] += s.docWeight[k];
  }
}

void foldInDocument(const FittedModel& model, const std::vector<ClassLayout>& layouts,
                    const NewDocument& document, std::size_t d, const InferOptions& options,
                    InferResult& result, FoldInScratch& s) {
  const ClassLayout& layout = layouts[document.label];
  std::vector<int>& known = s.known;
  knownWordsOf(document, known);
  const int tokens = static_cast<int>(known.size());
  DocumentGenerator random(options.seed, StreamPurpose::kFoldIn, d);
  s.groupEnd.resize(layout.Kp / kGroup);
  s.kept.assign(layout.K, 0.0);
  for (const std::vector<double>& phi : model.wordTopicSamples) {
    gatherRows(phi, model.NT, layout, known, s.rows);
    runChain(tokens, layout, options, s, random);
  }
  // Each kept docWeight is (n + sum alpha) times the proportions.
  const double keptSweeps = static_cast<double>(model.NS()) * options.samples;
  const double scale = keptSweeps * (tokens + layout.alphaSum);
  double* row = result.docTopic.data() + d * model.NT;
  for (int k = 0; k < layout.K; ++k) row[layout.open.topic(k)] = s.kept[k] / scale;
  result.knownTokens[d] = tokens;
  result.unknownTokens[d] = static_cast<int>(document.words.size()) - tokens;
}

}  // namespace

std::string findInferOptionsError(const InferOptions& options) {
  if (options.burnIn < 0) return describe("burnIn = ", options.burnIn, " is negative");
  if (options.samples < 1) return describe("samples = ", options.samples, " must be 1 or more");
  return findThreadsError(options.threads);
}

InferResult infer(const FittedModel& model, const std::vector<NewDocument>& documents,
                  const InferOptions& options) {
  throwIfError(findModelError(model));
  throwIfError(findInferOptionsError(options));
  throwIfError(findDocumentError(model, documents, Labels::kRequired));

  std::vector<ClassLayout> layouts;
  for (int c = 0; c < model.NC(); ++c) layouts.push_back(layoutOf(model, c));
  InferResult result;
  result.NT = model.NT;
  result.docTopic.assign(documents.size() * static_cast<std::size_t>(model.NT), 0.0);
  result.knownTokens.assign(documents.size(), 0);
  result.unknownTokens.assign(documents.size(), 0);
  forEachDocument<FoldInScratch>(documents.size(), options.threads, options.stop,
                                 options.documentsDone,
                                 [&](std::size_t d, FoldInScratch& scratch) {
                                   foldInDocument(model, layouts, documents[d], d, options,
                                                  result, scratch);
                                 });
  for (int unknown : result.unknownTokens) result.unknownTotal += unknown;
  return result;
}

}  // namespace velmora::inference
