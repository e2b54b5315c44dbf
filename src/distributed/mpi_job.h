// The fit a velmora-mpi job runs, alike on every rank: `fit`'s own command
// line, or that of the fit `resume` continues with its checkpoint (every
// rank reads the file, on a file system they share); and what keeps a fit
// from R processes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/fit_command.h"
#include "sampler/checkpoint/run_checkpoint.h"

namespace velmora::distributed {

struct JobFit {
  cli::FitOptions options;
  std::vector<std::string> fitArguments;  // after "fit", which the checkpoints keep
  std::optional<RunCheckpoint> checkpoint;  // the one resume continues from

  cli::FitCheckpointing checkpointing() const {
    return {fitArguments, checkpoint ? &*checkpoint : nullptr};
  }
};

// The job's fit, from a command line that holds `fit` or `resume`, after
// MPI_Init_thread. A resume that cannot be loaded on some rank is told
// once (by rank 0 where it fails there too) and gives nothing on every
// rank.
std::optional<JobFit> loadJobFit(const cli::CommandLine& commandLine, int rank);

// What a fit over R > 1 processes needs, in words, or "".
std::string findSpreadError(const cli::FitOptions& options, int R);

}  // namespace velmora::distributed
