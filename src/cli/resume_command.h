// `velmora resume`: continue an interrupted fit from its checkpoint, in the
// directory it was started in and with its own command line.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "sampler/checkpoint/run_checkpoint.h"

namespace velmora::cli {

// An interrupted fit ready to go on: its checkpoint read, the fit's
// working directory entered and its command line parsed, the options of
// which a front end may adjust (velmora-mpi's spread) before runFit.
struct ResumedFit {
  std::string checkpointFile;  // as found from the path given
  RunCheckpoint checkpoint;
  std::vector<std::string> fitArguments;
  FitOptions options;
  std::string note;  // where the run goes on, if not where it was started
};

// What a resume says of a checkpoint that cannot continue its run, the
// core's reason (ResumeError) after the file's name; every front end says it so.
std::string refusedCheckpointMessage(const std::string& checkpointFile, const std::string& reason);

// Throws CliError for a checkpoint that cannot be read or holds no command
// line, and for a run that finished.
ResumedFit loadResumedFit(const ResumeOptions& resume);

// Throws as runFit does, and CliError for a checkpoint that cannot be read
// or holds no command line, or that cannot continue the run (naming it).
void runResume(const ResumeOptions& resume);

}  // namespace velmora::cli
