// A fit's checkpoints from Python, as the tool's fit takes them: the tool's
// checkpointer writes the core's run state in the tool's file format,
// through its checked writer (a hidden temporary file, flushed, renamed
// over the last one), every so many iterations or so much run time, and
// when the watch stops the run (Ctrl-C, a progress callable's error). A fit
// with resume reads the checkpoint and goes on from it, with the bits of
// the fit that was never stopped; the core refuses another run's, saying
// why, and the tool's resume refuses one written here (it holds no command
// line). A finished fit removes its checkpoint, as the tool's does.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "cli/checkpoint/run_checkpointer.h"
#include "python/run_watch.h"
#include "sampler/api/fit.h"

namespace velmora::python {

struct CheckpointArguments {
  std::optional<std::string> path;  // no checkpoints without one
  std::string every = "10m";        // as --checkpoint-every reads it
  bool resume = false;              // go on from the checkpoint at path
};

class FitCheckpoints {
 public:
  // Raises ValueError for an interval the tool does not read, for resume
  // without a path and for a file at path that is not a whole checkpoint
  // (or cannot be read); FileNotFoundError for resume without a checkpoint;
  // FileExistsError for an interrupted fit's checkpoint where no resume is
  // asked. A file of the path is then left as it is.
  explicit FitCheckpoints(const CheckpointArguments& arguments);

  // Sets the config's checkpoints and the checkpoint to go on from, and
  // makes its observer watch the run after inner: a stop of inner's
  // writes the checkpoint.
  void attach(FitConfig& config, RunObserver inner);

  // The message of a ResumeError of the fit, naming the file.
  std::string refused(const std::string& reason) const;

  // After the run: a finished fit's checkpoint is removed; where the watch
  // stopped it, its error says where the state is.
  void finish(RunWatch& watch);

 private:
  static bool after(void* context, const IterationView& view);

  std::optional<cli::RunCheckpointer> checkpointer_;
  std::optional<RunCheckpoint> resumeFrom_;
  RunObserver inner_;
  bool stopWritten_ = false;
  int stoppedAfter_ = 0;
  int total_ = 0;
};

}  // namespace velmora::python
