// The files of a fit's results, written into a directory: model.mat,
// topics.txt, doc-topics.csv (or its sparse form), the files the options
// add (topic-state.gz, topic-word-weights.txt, word-topic-counts.txt),
// loglik.csv and loglik.svg. The output of `velmora fit` holds them for
// its run (chain 1's under --chains), each folder chain-C for chain C.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/fit_options.h"
#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/use/fit_evaluation.h"
#include "cli/write/top_words.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

// The samples model.mat keeps by the options: every one, their mean (1) or
// none.
long long storedSamples(const FitOptions& options);

// pathOf gives the path of each file by its name. doc-topics is written on
// a thread of its own, which calls beforeWriterThreadEnds as it ends (the
// staged output's passOnThreadInterrupts, so that an interrupt sent to it
// waits for the process).
void writeFitFiles(const std::function<std::string(const std::string&)>& pathOf,
                   const FitOptions& options, const LabelledCorpus& corpus,
                   const ModelSetup& setup, const FitResults& results,
                   const std::vector<std::vector<WordProbability>>& topWords,
                   const FitEvaluation& evaluation,
                   const std::function<void()>& beforeWriterThreadEnds);

}  // namespace velmora::cli
