// The output directory is written whole or not at all: every file goes to
// a hidden staging directory beside the target, which is renamed into
// place once the last file is complete. An existing target is refused
// unless replacing was asked for, and is then swapped out only at that
// last step. A failure, an exception or an interrupt (SIGINT, SIGTERM,
// SIGHUP) before then leaves the target as it was and no staging directory
// behind.
#pragma once

#include <signal.h>

#include <string>

namespace velmora::cli {

class StagedOutput {
 public:
  // Throws CliError when the target exists and replace is false, when it
  // exists and is not a directory, or when the staging directory cannot be
  // made beside it (so an unwritable place fails before any work).
  StagedOutput(const std::string& target, bool replace);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // From here until destruction, interrupts wait: the files being written
  // are removed by the destructor, never half-way by a signal.
  void beginWriting();

  std::string pathOf(const std::string& fileName) const;

  // Moves the finished directory into place.
  void commit();

  const std::string& target() const { return target_; }

 private:
  void replaceTarget();

  std::string target_;
  std::string parent_;
  std::string staging_;
  bool replace_ = false;
  bool committed_ = false;
  bool writing_ = false;
  sigset_t interrupts_{};
  struct sigaction previous_[3]{};
};

}  // namespace velmora::cli
