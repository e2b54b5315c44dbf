// The fit's observer for checkpoints: after each iteration it writes the
// run's checkpoint when the interval has passed, and after an interrupt
// (gentle_interrupts.h) writes one and stops the run. The checkpoint holds
// the core's sections, the fit's samples and the tool's own: the fit's
// command line and working directory, from which `velmora resume` runs it
// again. Spread over processes (velmora-mpi), every process watches the
// run alike and takes its part in each checkpoint at the same iteration
// (a time interval measured by shard 0's process, which the others
// follow); the process that writes the output alone writes the file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/checkpoint/checkpoint_file.h"
#include "cli/checkpoint/checkpoint_interval.h"
#include "sampler/api/velmora.h"

namespace velmora::cli {

// What the tool adds to a checkpoint so that `velmora resume` can run the
// same command again.
struct ToolSections {
  std::vector<std::string> fitArguments;  // after "velmora fit"
  std::string directory;                  // the working directory
  std::string inputDigest;                // input_digest.h
};
void addToolSections(const ToolSections& tool, RunCheckpoint& checkpoint);
// Throws CliError naming path where the sections are missing.
ToolSections readToolSections(const RunCheckpoint& checkpoint, const std::string& path);

// "DIR.checkpoint" beside the output directory DIR (trailing slashes
// dropped), outside the staging and the output, so that neither a failed
// run's cleanup nor --force removes it.
std::string checkpointPathFor(const std::string& outputDir);

class RunCheckpointer {
 public:
  // exchange: the run's partition exchange, or null in one process;
  // writes: whether this process writes the file.
  RunCheckpointer(std::string path, CheckpointInterval every, ToolSections tool,
                  const PartitionExchange* exchange = nullptr, bool writes = true);
  // For a front end with no command line to record (Python's fit): its
  // checkpoints hold the run's sections alone, and `velmora resume` says
  // that it cannot run them.
  RunCheckpointer(std::string path, CheckpointInterval every);

  RunObserver observer() { return RunObserver{this, &RunCheckpointer::after}; }
  // Another observer (the human report), asked first after each iteration.
  void watchFirst(RunObserver first) { first_ = first; }

  // The signal that stopped the run (0: none) and the iterations it had
  // done; whether a checkpoint was written at all.
  int stoppedBy() const { return stoppedBy_; }
  int iterationsDone() const { return iterationsDone_; }
  int totalIterations() const { return totalIterations_; }
  bool wroteCheckpoint() const { return written_ > 0; }
  const std::string& path() const { return path_; }
  // Where the front end stops the run itself after the iteration the view
  // shows (Python's KeyboardInterrupt, seen by its own watch): writes the
  // checkpoint as after a signal, unless the interval is off.
  void stopAfter(const IterationView& view, int signal);
  // Every checkpoint's size and the time its capture and write took.
  const std::vector<CheckpointWriteCost>& costs() const { return costs_; }

 private:
  static bool after(void* context, const IterationView& view);
  bool due(const IterationView& view) const;
  bool timeHasCome() const;
  bool write(const IterationView& view);

  std::string path_;
  CheckpointInterval every_;
  RunObserver first_;
  std::optional<ToolSections> tool_;
  const PartitionExchange* exchange_;
  bool writes_;
  std::chrono::steady_clock::time_point last_;
  int stoppedBy_ = 0;
  int iterationsDone_ = 0;
  int totalIterations_ = 0;
  int written_ = 0;
  std::vector<CheckpointWriteCost> costs_;
};

}  // namespace velmora::cli
