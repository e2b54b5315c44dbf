// The output directory is written whole or not at all: every file goes to
// a hidden staging directory beside the target, which is renamed into
// place once the last file is complete. One run at a time writes a target
// (output_lock.h); the hidden directories a dead run left are removed at
// the start. An existing target is refused unless replacing was asked
// for, and even then it is replaced only when velmora wrote it
// (previous_output.h) and it is neither the current directory nor holds
// it or an input (protected_paths.h); it is swapped out only at the last
// step. A target that is a symbolic link to a directory stands for that
// directory. A failure, an exception or an interrupt (SIGINT, SIGTERM,
// SIGHUP) before then leaves the target as it was and nothing hidden
// behind; an interrupt says so in one line.
#pragma once

#include <signal.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/directory/output_lock.h"

namespace velmora::cli {

class StagedOutput {
 public:
  // Throws CliError when the target cannot be used (see above) or the
  // staging directory cannot be made beside it, so that an unwritable or
  // forbidden place fails before any work. inputFiles are the run's inputs.
  StagedOutput(const std::string& target, bool replace,
               const std::vector<std::string>& inputFiles);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // From here until destruction, interrupts wait: the files being written
  // are removed by the destructor, never half-way by a signal.
  void beginWriting();

  std::string pathOf(const std::string& fileName) const;

  // Moves the finished directory into place, its files' names flushed to
  // the disk first.
  void commit();

  // Flushes to the disk the move of commit() and whatever else was done
  // beside the target since (the finished run's checkpoint removed); a
  // failure is a warning, since the results are in place.
  void flushCommit();

  // An interrupt that came while the files were written (they wait, see
  // beginWriting), taken so that it no longer ends the process: its
  // signal, or 0.
  int takeInterrupt();

  // Called on a thread that writes beside the main one, before it ends:
  // an interrupt sent to that thread alone (raise) waits for the process
  // instead, so that takeInterrupt finds it.
  void passOnThreadInterrupts() const;

  // An interrupt that ends the process at once (an MPI job's) says, once
  // checkpointPath is on the disk, that it holds the run's state and how
  // to continue it, in place of "nothing was written".
  void mentionCheckpointOnInterrupt(const std::string& checkpointPath,
                                    const std::string& resumeCommand);

  // The target as it was given.
  const std::string& target() const { return shownTarget_; }

  // What the user should know that is no error, since last asked:
  // leftovers of dead runs or old results that hold files velmora did not
  // write, and are kept.
  std::vector<std::string> takeWarnings() { return std::move(warnings_); }

 private:
  void resolveTarget();
  void checkExistingTarget() const;
  void checkReplaceable() const;
  void makeStagingDirectory();
  void catchInterrupts();
  void reportPendingInterrupt() const;
  void replaceTarget();
  void discardOldResults(const std::string& path);

  std::string shownTarget_;  // as given, for messages
  std::string target_;       // a link to a directory followed
  std::string parent_;
  std::string name_;
  std::vector<std::string> inputFiles_;
  bool replace_ = false;
  std::optional<OutputLock> lock_;
  std::string staging_;
  bool committed_ = false;
  bool writing_ = false;
  bool catching_ = false;
  sigset_t interrupts_{};
  struct sigaction previous_[3]{};
  std::vector<std::string> warnings_;
};

}  // namespace velmora::cli
