#include "cli/output_directory.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

const int kInterrupts[3] = {SIGINT, SIGTERM, SIGHUP};

// The staging directory, for the signal handler: while nothing is written
// into it yet, rmdir (which a handler may call) removes it.
char stagingForSignal[PATH_MAX];

extern "C" void removeStagingAndDie(int signal) {
  ::rmdir(stagingForSignal);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// A new empty directory "PARENT/.NAME.KIND-XXXXXX", with the permissions
// of an ordinary mkdir (mkdtemp makes it private).
std::string makeHiddenDirectory(const std::string& parent, const std::string& name,
                                const char* kind) {
  std::string pattern = parent + "/." + name + "." + kind + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(pattern.c_str(), 0777 & ~mask);
  return pattern;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

StagedOutput::StagedOutput(const std::string& target, bool replace)
    : target_(withoutTrailingSlashes(target)), replace_(replace) {
  const std::filesystem::path path(target_);
  const std::string name = path.filename().string();
  if (target_.empty() || name.empty() || name == "." || name == "..")
    throw CliError(target + ": not a usable name for the output directory");
  parent_ = path.has_parent_path() ? path.parent_path().string() : ".";

  struct stat status {};
  if (::lstat(target_.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode))
      throw CliError(target_ + ": exists and is not a directory");
    if (!replace)
      throw CliError(target_ + ": the output directory exists already "
                     "(give --force to replace it)");
  }

  staging_ = makeHiddenDirectory(parent_, name, "tmp");
  if (staging_.empty())
    throw CliError(target_ + ": cannot create the output directory: " +
                   systemError("cannot make a directory in " + parent_));
  if (staging_.size() >= sizeof stagingForSignal)
    throw CliError(target_ + ": the path is too long");
  std::strcpy(stagingForSignal, staging_.c_str());

  sigemptyset(&interrupts_);
  struct sigaction action {};
  action.sa_handler = removeStagingAndDie;
  sigemptyset(&action.sa_mask);
  for (int k = 0; k < 3; ++k) {
    sigaddset(&interrupts_, kInterrupts[k]);
    ::sigaction(kInterrupts[k], &action, &previous_[k]);
  }
}

StagedOutput::~StagedOutput() {
  if (!committed_) {
    std::error_code ignored;
    std::filesystem::remove_all(staging_, ignored);
  }
  for (int k = 0; k < 3; ++k) ::sigaction(kInterrupts[k], &previous_[k], nullptr);
  if (writing_) ::sigprocmask(SIG_UNBLOCK, &interrupts_, nullptr);
}

void StagedOutput::beginWriting() {
  ::sigprocmask(SIG_BLOCK, &interrupts_, nullptr);
  writing_ = true;
}

std::string StagedOutput::pathOf(const std::string& fileName) const {
  return staging_ + "/" + fileName;
}

void StagedOutput::commit() {
  if (renameWithoutReplacing(staging_, target_)) {
    committed_ = true;
    return;
  }
  if (errno != EEXIST && errno != ENOTEMPTY)
    throw CliError(systemError(target_ + ": cannot move the results into place"));
  if (!replace_)
    throw CliError(target_ + ": the output directory appeared during the run "
                   "and is left alone (give --force to replace it)");
  replaceTarget();
}

void StagedOutput::replaceTarget() {
  struct stat status {};
  if (::lstat(target_.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
    throw CliError(target_ + ": exists and is not a directory");
  std::error_code ignored;
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target_.c_str(),
                  RENAME_EXCHANGE) == 0) {
    committed_ = true;
    std::filesystem::remove_all(staging_, ignored);  // now the old results
    return;
  }
#endif
  // Without an atomic exchange: the old results step aside first.
  const std::string old = makeHiddenDirectory(
      parent_, std::filesystem::path(target_).filename().string(), "old");
  if (old.empty() || ::rename(target_.c_str(), old.c_str()) != 0) {
    const std::string error = systemError(target_ + ": cannot move the old results aside");
    if (!old.empty()) ::rmdir(old.c_str());
    throw CliError(error);
  }
  if (::rename(staging_.c_str(), target_.c_str()) != 0) {
    const std::string error = systemError(target_ + ": cannot move the results into place");
    ::rename(old.c_str(), target_.c_str());
    throw CliError(error);
  }
  committed_ = true;
  std::filesystem::remove_all(old, ignored);
}

}  // namespace velmora::cli
