// One run at a time per output directory: a run holds an exclusive flock
// on "PARENT/.NAME.lock" from its start until it ends, so a second run
// into the same directory is refused at its start, not after its fit. The
// kernel drops the lock when its process dies, however it dies (SIGKILL
// included), so a lock is never stale; while a run holds it, whatever the
// hidden directories of that output name hold was left by a dead run. The
// file holds the holder's process id, for the message, and is removed
// when the run ends.
#pragma once

#include <string>

namespace velmora::cli {

class OutputLock {
 public:
  // Throws CliError naming shownTarget when another run holds the lock or
  // the lock file cannot be made in parent.
  OutputLock(const std::string& parent, const std::string& name,
             const std::string& shownTarget);
  ~OutputLock();
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace velmora::cli
