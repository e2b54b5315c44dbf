#include "cli/directory/output_directory.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/directory/leftover_staging.h"
#include "cli/directory/previous_output.h"
#include "cli/directory/protected_paths.h"
#include "cli/input_error.h"
#include "cli/write/checked_file.h"

namespace velmora::cli {
namespace {

const int kInterrupts[3] = {SIGINT, SIGTERM, SIGHUP};
const char* const kInterruptNames[3] = {"SIGINT", "SIGTERM", "SIGHUP"};

// What the signal handler needs, made ready beforehand: while nothing is
// written into the staging directory yet, rmdir (which a handler may call)
// removes it; the lock file goes with unlink; the message is one write,
// the second one's where the run's checkpoint is there (access).
char stagingForSignal[PATH_MAX];
char lockForSignal[PATH_MAX];
char interruptMessage[3][PATH_MAX + 128];
char checkpointForSignal[PATH_MAX];
char checkpointMessage[3][3 * PATH_MAX + 256];

const char* messageFor(int k) {
  if (checkpointForSignal[0] != '\0' && ::access(checkpointForSignal, F_OK) == 0)
    return checkpointMessage[k];
  return interruptMessage[k];
}

extern "C" void removeStagingAndDie(int signal) {
  ::rmdir(stagingForSignal);
  ::unlink(lockForSignal);
  for (int k = 0; k < 3; ++k)
    if (kInterrupts[k] == signal) {
      const ssize_t written =
          ::write(STDERR_FILENO, messageFor(k), std::strlen(messageFor(k)));
      static_cast<void>(written);
    }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The live progress line, if there is one on the terminal, goes first.
std::string interruptLine(const std::string& text) {
  return (::isatty(STDERR_FILENO) == 1 ? "\r\x1b[K" : "") + std::string("velmora: ") + text +
         "\n";
}

void copyForSignal(char* destination, std::size_t size, const std::string& text,
                   const std::string& shownTarget) {
  if (text.size() >= size) throw CliError(shownTarget + ": the path is too long");
  std::strcpy(destination, text.c_str());
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

std::string linkText(const std::string& link) {
  std::error_code error;
  const std::filesystem::path pointed = std::filesystem::read_symlink(link, error);
  return error ? std::string("another path") : pointed.string();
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

StagedOutput::StagedOutput(const std::string& target, bool replace,
                           const std::vector<std::string>& inputFiles)
    : shownTarget_(target), inputFiles_(inputFiles), replace_(replace) {
  resolveTarget();
  lock_.emplace(parent_, name_, shownTarget_);
  warnings_ = removeLeftoverStaging(parent_, name_);
  for (std::string& left : warnings_)
    left = left + " was left by a run that has ended and holds files that velmora did not "
                  "write, so it is kept";
  checkExistingTarget();
  makeStagingDirectory();
  catchInterrupts();
}

// A link to a directory stands for the directory; any other link is
// refused, saying where it points.
void StagedOutput::resolveTarget() {
  target_ = withoutTrailingSlashes(shownTarget_);
  const std::string name = std::filesystem::path(target_).filename().string();
  if (target_.empty() || name.empty() || name == "." || name == "..")
    throw CliError(shownTarget_ + ": not a usable name for the output directory");
  struct stat status {};
  if (::lstat(target_.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    const std::string link = shownTarget_ + ": a symbolic link to " + linkText(target_);
    if (::stat(target_.c_str(), &status) != 0)
      throw CliError(errno == ENOENT ? link + ", which does not exist"
                                     : systemError(link + ", which cannot be followed"));
    if (!S_ISDIR(status.st_mode)) throw CliError(link + ", which is not a directory");
    target_ = resolvedPath(target_);
    if (target_.empty()) throw CliError(systemError(link + ", which cannot be followed"));
  }
  const std::filesystem::path path(target_);
  parent_ = path.has_parent_path() ? path.parent_path().string() : ".";
  name_ = path.filename().string();
}

void StagedOutput::checkExistingTarget() const {
  struct stat status {};
  if (::lstat(target_.c_str(), &status) != 0) return;
  if (!S_ISDIR(status.st_mode)) throw CliError(shownTarget_ + ": exists and is not a directory");
  if (!replace_)
    throw CliError(shownTarget_ + ": the output directory exists already "
                   "(give --force to replace it)");
  checkReplaceable();
}

void StagedOutput::checkReplaceable() const {
  struct stat status {};
  if (::lstat(target_.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
    throw CliError(shownTarget_ + ": exists and is not a directory");
  const std::string resolved = resolvedPath(target_);
  if (resolved.empty()) throw CliError(systemError(shownTarget_ + ": cannot be resolved"));
  const std::string protectedBecause = whyProtected(resolved, inputFiles_);
  if (!protectedBecause.empty())
    throw CliError(shownTarget_ + ": --force never replaces a directory that " +
                   protectedBecause);
  const std::string foreignBecause = whyNotVelmoraOutput(target_);
  if (!foreignBecause.empty())
    throw CliError(shownTarget_ + ": not replaced: it " + foreignBecause +
                   "; --force replaces only an output directory of velmora that holds "
                   "nothing else (move it away yourself, or choose another -o)");
}

void StagedOutput::makeStagingDirectory() {
  staging_ = makeHiddenDirectory(parent_, name_, "tmp");
  if (staging_.empty())
    throw CliError(shownTarget_ + ": cannot create the output directory: " +
                   systemError("cannot write in " + parent_));
}

void StagedOutput::catchInterrupts() {
  copyForSignal(stagingForSignal, sizeof stagingForSignal, staging_, shownTarget_);
  copyForSignal(lockForSignal, sizeof lockForSignal, lock_->path(), shownTarget_);
  for (int k = 0; k < 3; ++k)
    copyForSignal(interruptMessage[k], sizeof interruptMessage[k],
                  interruptLine(std::string("interrupted by ") + kInterruptNames[k] +
                                "; nothing was written, and " + shownTarget_ +
                                " is as it was"),
                  shownTarget_);
  sigemptyset(&interrupts_);
  struct sigaction action {};
  action.sa_handler = removeStagingAndDie;
  sigemptyset(&action.sa_mask);
  for (int k = 0; k < 3; ++k) {
    sigaddset(&interrupts_, kInterrupts[k]);
    ::sigaction(kInterrupts[k], &action, &previous_[k]);
  }
  catching_ = true;
}

void StagedOutput::mentionCheckpointOnInterrupt(const std::string& checkpointPath,
                                                const std::string& resumeCommand) {
  for (int k = 0; k < 3; ++k)
    copyForSignal(checkpointMessage[k], sizeof checkpointMessage[k],
                  interruptLine(std::string("interrupted by ") + kInterruptNames[k] +
                                "; the run's last checkpoint is in " + checkpointPath +
                                "; continue it with: " + resumeCommand + " (" + shownTarget_ +
                                " is as it was)"),
                  shownTarget_);
  copyForSignal(checkpointForSignal, sizeof checkpointForSignal, checkpointPath, shownTarget_);
}

StagedOutput::~StagedOutput() {
  if (!committed_ && !staging_.empty()) removeVelmoraOutput(staging_);
  if (catching_) {
    reportPendingInterrupt();
    for (int k = 0; k < 3; ++k) ::sigaction(kInterrupts[k], &previous_[k], nullptr);
  }
  checkpointForSignal[0] = '\0';
  // A signal that waited during the writing ends the process here; the
  // lock goes first.
  lock_.reset();
  if (writing_) ::sigprocmask(SIG_UNBLOCK, &interrupts_, nullptr);
}

// An interrupt that came while the files were written waited for them.
void StagedOutput::reportPendingInterrupt() const {
  sigset_t pending;
  if (!writing_ || ::sigpending(&pending) != 0) return;
  for (int k = 0; k < 3; ++k) {
    if (sigismember(&pending, kInterrupts[k]) != 1) continue;
    const std::string line = interruptLine(
        std::string("interrupted by ") + kInterruptNames[k] + " while writing the results; " +
        (committed_ ? "they were completed first and are in " + shownTarget_
                    : "none were kept, and " + shownTarget_ + " is as it was"));
    std::fputs(line.c_str(), stderr);
    return;
  }
}

void StagedOutput::beginWriting() {
  ::sigprocmask(SIG_BLOCK, &interrupts_, nullptr);
  writing_ = true;
}

std::string StagedOutput::pathOf(const std::string& fileName) const {
  return staging_ + "/" + fileName;
}

void StagedOutput::commit() {
  if (!syncDirectory(staging_))
    throw CliError(systemError(shownTarget_ + ": cannot write the results to the disk"));
  if (!renameWithoutReplacing(staging_, target_)) {
    if (errno != EEXIST && errno != ENOTEMPTY)
      throw CliError(systemError(shownTarget_ + ": cannot move the results into place"));
    if (!replace_)
      throw CliError(shownTarget_ + ": the output directory appeared during the run "
                     "and is left alone (give --force to replace it)");
    checkReplaceable();
    replaceTarget();
  }
  committed_ = true;
}

void StagedOutput::flushCommit() {
  if (!syncDirectory(parent_))
    warnings_.push_back(systemError(shownTarget_ + ": the results are in place, but the move "
                                    "could not be flushed to the disk"));
}

int StagedOutput::takeInterrupt() {
  if (!writing_) return 0;
  const struct timespec now {};
  const int signal = ::sigtimedwait(&interrupts_, nullptr, &now);
  return signal > 0 ? signal : 0;
}

void StagedOutput::passOnThreadInterrupts() const {
  if (!writing_) return;
  // Each taken, then sent to the process once all are (sent at once, one
  // would be taken again).
  std::vector<int> taken;
  const struct timespec now {};
  for (int signal; (signal = ::sigtimedwait(&interrupts_, nullptr, &now)) > 0;)
    taken.push_back(signal);
  for (int signal : taken) ::kill(::getpid(), signal);
}

void StagedOutput::replaceTarget() {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target_.c_str(),
                  RENAME_EXCHANGE) == 0) {
    committed_ = true;
    discardOldResults(staging_);  // now the old results
    return;
  }
#endif
  // Without an atomic exchange: the old results step aside first.
  const std::string old = makeHiddenDirectory(parent_, name_, "old");
  if (old.empty() || ::rename(target_.c_str(), old.c_str()) != 0) {
    const std::string error = systemError(shownTarget_ + ": cannot move the old results aside");
    if (!old.empty()) ::rmdir(old.c_str());
    throw CliError(error);
  }
  if (::rename(staging_.c_str(), target_.c_str()) != 0) {
    const std::string error = systemError(shownTarget_ + ": cannot move the results into place");
    ::rename(old.c_str(), target_.c_str());
    throw CliError(error);
  }
  committed_ = true;
  discardOldResults(old);
}

// The old results were checked at the start and again just before the
// swap; whatever else came into them since is kept.
void StagedOutput::discardOldResults(const std::string& path) {
  if (!removeVelmoraOutput(path))
    warnings_.push_back("the old results of " + shownTarget_ +
                        " received files that velmora did not write during the run; "
                        "they are kept in " + path);
}

}  // namespace velmora::cli
