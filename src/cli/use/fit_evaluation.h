// What every `velmora fit` reports of its model's quality: the coherence
// of each topic's top words over the training corpus (UMass and NPMI, per
// topic and per block), into topics.txt and summary.json; and, with
// --held-out F, the held-out log-likelihood of the documents kept out of
// the fit (a fraction F of each class's documents chosen by the seed), per
// token and as perplexity, and how well their classes are predicted from
// their words (against always guessing the most frequent class), into
// summary.json and on standard error.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/fit_options.h"
#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "inference/inference.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

// The documents --held-out kept out of the fit, as the model's documents.
struct HeldOutDocuments {
  double fraction = 0.0;
  std::vector<inference::NewDocument> documents;
  std::vector<std::string> names;
};

struct FitEvaluation {
  bool hasCoherence = false;  // false for a vocabulary of one word
  inference::TopicCoherence coherence;
  bool hasHeldOut = false;
  // Each held-out document's log-likelihood under its class, and its
  // class predicted as though it had none.
  inference::DocumentAnalysis heldOut;
  double majorityAccuracy = 0.0;
  double heldOutSeconds = 0.0;
};

// The share of the documents (one or more, of classes below NC) in their
// most frequent class: the accuracy of always guessing it.
double majorityShare(const std::vector<inference::NewDocument>& documents, std::size_t NC);

// The seed of the split and of the held-out estimator from the fit's
// SEED: its 32 bits as an unsigned number (velmora evaluate --seed S gives
// the same estimate for S = SEED >= 0).
std::uint64_t estimatorSeedOf(int seed);

// With a fraction above 0, takes that fraction of each class's documents
// (by the seed) out of corpus and setup.docClass and returns them; the
// vocabulary stays whole. Throws CliError where a class would keep none
// of its documents.
HeldOutDocuments holdOutDocuments(LabelledCorpus& corpus, ModelSetup& setup, double fraction,
                                  int seed);

// The warning of a held-out share that takes no document (each class's
// share rounds down to none); option is how the front end spells the
// option before its value ("--held-out ", "held_out=").
std::string noDocumentHeldOutWarning(const std::string& option, double fraction);

// Coherence of the fit's topics over corpus, and the held-out documents'
// log-likelihood (when there are any) by the estimator's defaults.
FitEvaluation evaluateFit(const FitResults& results, const FitOptions& options,
                          const LabelledCorpus& corpus, const ModelSetup& setup,
                          const HeldOutDocuments& heldOut);

// The names of those fields in topics.txt's header: "umass" and "npmi"
// (none without coherence).
std::vector<std::string> coherenceColumns(const FitEvaluation& evaluation);

// topics.txt's fields for topic t after its words, UMass and NPMI:
// "-1.234567<TAB>0.123456" (empty without coherence).
std::string coherenceNote(const FitEvaluation& evaluation, int t);

// summary.json's "coherence" and (with --held-out) "heldOut" sections.
void addEvaluationToSummary(nlohmann::ordered_json& summary, const FitEvaluation& evaluation,
                            const HeldOutDocuments& heldOut, const ModelSetup& setup);

// The stderr line of --held-out.
std::string heldOutNote(const FitEvaluation& evaluation, const HeldOutDocuments& heldOut);

}  // namespace velmora::cli
