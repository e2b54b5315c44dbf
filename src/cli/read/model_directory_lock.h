// A model directory read while no fit replaces it: the readers (velmora
// report, infer and evaluate) hold a shared flock on "PARENT/.NAME.lock",
// the file on which `velmora fit -o NAME` holds its exclusive one
// (cli/directory/output_lock.h) from its start until it ends. So a reader
// never sees the files of two fits, and a fit into a directory that is
// being read is refused at its start, as it is while another fit writes
// there. The last reader out removes the file, as a fit does.
#pragma once

#include <string>

namespace velmora::cli {

class ModelDirectoryLock {
 public:
  // Throws CliError naming directory while a fit holds the lock, or when
  // the lock cannot be taken. Where the lock file cannot be made (a parent
  // that cannot be written, where no fit can take it either) the directory
  // is read without it.
  explicit ModelDirectoryLock(const std::string& directory);
  ~ModelDirectoryLock();
  ModelDirectoryLock(const ModelDirectoryLock&) = delete;
  ModelDirectoryLock& operator=(const ModelDirectoryLock&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace velmora::cli
