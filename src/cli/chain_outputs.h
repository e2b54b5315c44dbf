// Each chain's results under `velmora fit --chains C`: chain 1's are the
// output directory's own files, as without --chains; chain c (2 .. C)
// writes the same files of its own run (fit_files.h) and its summary.json
// into the folder chain-c of the output, as `velmora fit --seed SEED+c-1`
// would write them (with `--store-samples mean` where the run keeps every
// sample: a chain holds its samples' mean alone, so that C chains take
// about C times one chain's tokens and counts, not its samples), so that
// infer, evaluate and report take a chain's folder as they take the
// output. The writing is done in the chain's own
// process (chain_processes.h), while the run writes its own files.
#pragma once

#include "cli/chains/chain_processes.h"
#include "cli/directory/output_directory.h"
#include "cli/fit_options.h"
#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/write/summary_writer.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

// What writes chain c's folder of output from its results. It is called
// in the chain's process, where the corpus, the set-up and the sampler's
// inputs (whose tokens go back to the corpus) are the chain's copies.
ChainResultsWriter chainOutputWriter(const StagedOutput& output, const FitOptions& options,
                                     LabelledCorpus& corpus, const ModelSetup& setup,
                                     Corpus& input, const RunTimings& timings);

}  // namespace velmora::cli
