// `velmora fit`: read the corpus, set up the model from its labels, run
// the sampler and write the output directory.
#pragma once

#include <string>
#include <vector>

#include "cli/fit_options.h"
#include "sampler/api/partition_exchange.h"
#include "sampler/checkpoint/run_checkpoint.h"

namespace velmora::cli {

// What a fit needs for its checkpoints: its own command line (after
// "velmora fit"), which the checkpoint keeps for `velmora resume`, and a
// checkpoint to continue from.
struct FitCheckpointing {
  std::vector<std::string> fitArguments;
  const RunCheckpoint* resumeFrom = nullptr;
};

// The place of this process in the fit: alone (the default), or one of
// velmora-mpi's processes, which pass the sparse sampler's partitions to
// each other through exchange and of which one alone writes the output
// and the checkpoints.
struct FitProcess {
  const PartitionExchange* exchange = nullptr;
  bool writesOutput = true;
};

// A run stopped by SIGINT or SIGTERM once its sweep was done; its
// checkpoint, if one was written, continues it.
class RunInterrupted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws CliError (bad input, a failure to write), InputError (a model
// outside the sampler's limits), ResumeError (a checkpoint that cannot
// continue this run) and RunInterrupted.
void runFit(const FitOptions& options, const FitCheckpointing& checkpointing = {},
            const FitProcess& process = {});

}  // namespace velmora::cli
