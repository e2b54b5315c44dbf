// What `velmora infer` and `velmora evaluate` compute for the new
// documents (inference/document_analysis.h), from their options.
#pragma once

#include "cli/use/new_corpus.h"
#include "cli/use/use_options.h"
#include "inference/inference.h"

namespace velmora::cli {

using UseResults = inference::DocumentAnalysis;

inference::AnalysisOptions analysisOptions(const UseOptions& options, bool withTopics);

// Throws InferenceError for options the inference cannot take, and
// CallStopped once stop is raised; counts each document of each pass in
// done.
UseResults computeUseResults(const inference::FittedModel& model, const NewCorpus& corpus,
                             const UseOptions& options, bool withTopics,
                             const inference::StopRequest& stop, inference::DocumentCount& done);

}  // namespace velmora::cli
