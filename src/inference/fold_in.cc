/*
 * Estimates topic proportions for new documents while the model's word distributions stay fixed.
 * infer rejects bad input, builds one layout per class and sizes the result arrays, then has
 * foldInDocument run for each document. That function adds up one chain per model sample and
 * scales the sum into proportions. Documents share the model and layouts for reading and write
 * only their own entries, so the arrays must have their full size before the loop starts.
 */
#include "inference/fold_in.h"

#include <cstddef>

#include "inference/class_rows.h"
#include "inference/document_generator.h"
#include "inference/document_threads.h"
#include "inference/fold_in_chain.h"
#include "inference/inference_error.h"
#include "inference/topic_draw.h"
#include "inference/whole_number_options.h"

namespace velmora::inference {
namespace {

void foldInDocument(const FittedModel& model, const std::vector<ClassLayout>& layouts,
                    const NewDocument& document, std::size_t d, const InferOptions& options,
                    InferResult& result, FoldInScratch& s) {
  const ClassLayout& layout = layouts[document.label];
  std::vector<int>& known = s.known;
  knownWordsOf(document, known);
  const int tokens = static_cast<int>(known.size());
  // The stream is keyed by the document's index and runs on through the chains of all samples, so
  // the draws do not depend on which thread takes the document.
  DocumentGenerator random(options.seed, StreamPurpose::kFoldIn, d);
  // Cleared once per document, outside the loop, because each chain adds to it; clearing it per
  // sample would leave only the last one.
  s.kept.assign(layout.K, 0.0);
  for (const std::vector<double>& phi : model.wordTopicSamples) {
    gatherRows(phi, model.NT, layout, known, s.rows);
    runFoldInChain(tokens, layout, options.burnIn, options.samples, s, random);
  }
  // Each kept docWeight is (n + sum alpha) times the proportions.
  const double keptSweeps = static_cast<double>(model.NS()) * options.samples;
  // With 2 model samples, 90 kept sweeps, 50 known tokens and alphaSum 5, the divisor is 180 * 55
  // = 9900.
  const double scale = keptSweeps * (tokens + layout.alphaSum);
  double* row = result.docTopic.data() + d * model.NT;
  // k counts the class's open topics and topic(k) gives the model's column; the other columns keep
  // the 0 that infer assigned.
  for (int k = 0; k < layout.K; ++k) row[layout.open.topic(k)] = s.kept[k] / scale;
  result.knownTokens[d] = tokens;
  result.unknownTokens[d] = static_cast<int>(document.words.size()) - tokens;
}

}  // namespace

std::string findInferOptionsError(const InferOptions& options) {
  const auto found = findOptionBelowLeast(options);
  return found ? wordingOf(*found, InferenceSpelling::kLibrary) : "";
}

InferResult infer(const FittedModel& model, const std::vector<NewDocument>& documents,
                  const InferOptions& options) {
  throwIfError(findModelError(model));
  throwIfError(findInferOptionsError(options));
  // Labels are required because each one indexes layouts in foldInDocument.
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
