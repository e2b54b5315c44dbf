#include "cli/use/use_watch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "cli/checkpoint/gentle_interrupts.h"
#include "cli/fit_command.h"
#include "cli/progress_line.h"

namespace velmora::cli {
namespace {

const char kInferenceNote[] =
    "\nvelmora: interrupted: stopping before the next document, without writing anything "
    "(interrupt again to stop at once)\n";

constexpr std::chrono::milliseconds kLookEvery{100};

// The call's end, as its thread tells the command's.
struct Finish {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
};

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

void waitFor(Finish& finish, inference::StopRequest& stop, const inference::DocumentCount& done,
             LiveLine& line) {
  std::unique_lock<std::mutex> hold(finish.lock);
  while (!finish.ended.wait_for(hold, kLookEvery, [&] { return finish.done; })) {
    if (GentleInterrupts::requested() != 0) stop.raise();
    if (!stop.raised()) line.draw(done.done());
  }
}

}  // namespace

void runWatchedUse(const std::function<void(const inference::StopRequest& stop,
                                            inference::DocumentCount& done)>& call,
                   const UseWatch& watch) {
  inference::StopRequest stop;
  inference::DocumentCount done;
  Finish finish;
  LiveLine line(watch);
  int signal = 0;
  {
    const GentleInterrupts interrupts(kInferenceNote);
    auto work = [&] {
      std::exception_ptr failure;
      try {
        call(stop, done);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard<std::mutex> hold(finish.lock);
      finish.failure = failure;
      finish.done = true;
      finish.ended.notify_one();
    };
    std::optional<std::thread> worker;
    try {
      worker.emplace(work);
    } catch (const std::system_error&) {
      work();  // no thread to spare: the call runs here, unwatched
    }
    if (worker) {
      waitFor(finish, stop, done, line);
      worker->join();
    }
    line.erase();
    signal = GentleInterrupts::requested();
  }
  // An interrupt that came as the call ended stops the command all the
  // same: its results are not written.
  if (finish.failure) {
    try {
      std::rethrow_exception(finish.failure);
    } catch (const inference::CallStopped&) {
    }
  }
  if (signal != 0)
    throw RunInterrupted(std::string("interrupted by ") + GentleInterrupts::nameOf(signal) +
                         " before the inference's end; " + watch.leftAsItWas);
}

}  // namespace velmora::cli
