#include "cli/report/report_file.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "cli/fit_command.h"
#include "cli/input_error.h"
#include "cli/write/checked_file.h"
#include "report/report_json.h"
#include "report/report_page.h"

namespace velmora::cli {
namespace {

// What every report page holds (report/SCHEMA.md: the document's format).
constexpr char kReportMark[] = "\"format\":\"velmora-report\"";

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Nothing at path, or a report page velmora wrote there.
void checkReplaceable(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return;
  bool isReport = false;
  if (S_ISREG(status.st_mode)) {
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    isReport = text.find(kReportMark) != std::string::npos;
  }
  if (!isReport)
    throw CliError(path + ": is there and is not a report that velmora wrote; it is left as "
                          "it is (move it away to write the report)");
}

// A new file beside target, removed unless it is renamed to target.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    std::string pattern = directoryOf(target) + "/." +
                          (slash == std::string::npos ? target : target.substr(slash + 1)) +
                          ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw CliError(target + ": cannot create a file beside it: " + std::strerror(errno));
    path_ = name.data();
    file_.emplace(fd, target);
  }
  ~TemporaryFile() {
    file_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Writes text, gives it the permissions a new file gets, flushes it to
  // the disk, renames it to target, and flushes that. Any failure names
  // target.
  void commit(const std::string& text, const std::string& target) {
    file_->write(text);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(file_->fd(), 0666 & ~mask) != 0) CheckedFile::fail(target, errno);
    file_->finish();
    if (::rename(path_.c_str(), target.c_str()) != 0) CheckedFile::fail(target, errno);
    path_.clear();
    if (!syncDirectory(directoryOf(target))) CheckedFile::fail(target, errno);
  }

 private:
  std::string path_;
  std::optional<CheckedFile> file_;
};

// SIGINT, SIGTERM and SIGHUP wait while the report is written, so that
// none leaves its temporary file behind. Where they waited already (the
// report of a fit, among its results), the caller answers them.
class InterruptsWait {
 public:
  InterruptsWait() {
    sigemptyset(&interrupts_);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts_, signal);
    ::sigprocmask(SIG_BLOCK, &interrupts_, &before_);
  }
  // One that waited and is still pending ends the process here.
  ~InterruptsWait() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  InterruptsWait(const InterruptsWait&) = delete;
  InterruptsWait& operator=(const InterruptsWait&) = delete;

  // The signal of an interrupt that came meanwhile, taken, or 0.
  int take() {
    if (sigismember(&before_, SIGINT) == 1) return 0;
    const struct timespec now {};
    const int signal = ::sigtimedwait(&interrupts_, nullptr, &now);
    return signal > 0 ? signal : 0;
  }

 private:
  sigset_t interrupts_{};
  sigset_t before_{};
};

}  // namespace

void writeReportFile(const std::string& path, const report::ReportInputs& inputs,
                     report::MeanReader* means) {
  std::string page;
  try {
    page = report::reportPage(means == nullptr ? report::reportJson(inputs)
                                               : report::reportJson(inputs, *means));
  } catch (const report::ReportInputError& error) {
    throw CliError(path + ": cannot make the report: " + error.what());
  }
  checkReplaceable(path);
  InterruptsWait interrupts;
  TemporaryFile(path).commit(page, path);
  if (const int signal = interrupts.take())
    throw RunInterrupted("interrupted by SIG" + std::string(::sigabbrev_np(signal)) +
                         " while writing the report; it was completed first: " + path);
}

}  // namespace velmora::cli
