#include "cli/use/use_watch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "cli/checkpoint/gentle_interrupts.h"
#include "cli/fit_command.h"
#include "cli/progress_line.h"
#include "inference/watched_call.h"

namespace velmora::cli {
namespace {

const char kInferenceNote[] =
    "\nvelmora: interrupted: stopping before the next document, without writing anything "
    "(interrupt again to stop at once)\n";

constexpr std::chrono::milliseconds kLookEvery{100};

// The live line: the pass under way and its documents done, the time so
// far.
class LiveLine {
 public:
  explicit LiveLine(const UseWatch& watch)
      : watch_(watch), shown_(!watch.quiet && ::isatty(STDERR_FILENO) == 1),
        start_(std::chrono::steady_clock::now()) {}

  void draw(long long done) {
    if (!shown_ || watch_.documents == 0) return;
    const long long pass = std::min<long long>(done / watch_.documents, watch_.passes - 1);
    const char* what = pass == 0 ? "classes and log-likelihood" : "topics";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "\r\033[Kvelmora: %s: %lld of %lld documents, %s", what,
                 done - pass * watch_.documents, watch_.documents,
                 formatDuration(seconds).c_str());
    std::fflush(stderr);
    drawn_ = true;
  }

  void erase() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  const UseWatch& watch_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

void runWatchedUse(const std::function<void(const inference::StopRequest& stop,
                                            inference::DocumentCount& done)>& call,
                   const UseWatch& watch) {
  LiveLine line(watch);
  inference::CallEnd end;
  int signal = 0;
  {
    const GentleInterrupts interrupts(kInferenceNote);
    end = inference::runWatchedCall(
        call, kLookEvery, [&](inference::StopRequest& stop, const inference::DocumentCount& done) {
          if (GentleInterrupts::requested() != 0) stop.raise();
          if (!stop.raised()) line.draw(done.done());
        });
    line.erase();
    signal = GentleInterrupts::requested();
  }
  // An interrupt that came as the call ended stops the command all the
  // same: its results are not written.
  if (end.failure) {
    try {
      std::rethrow_exception(end.failure);
    } catch (const inference::CallStopped&) {
    }
  }
  if (signal != 0)
    throw RunInterrupted(std::string("interrupted by ") + GentleInterrupts::nameOf(signal) +
                         " before the inference's end; " + watch.leftAsItWas);
}

}  // namespace velmora::cli
