#include "inference/watched_call.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace velmora::inference {
namespace {

// The call's end, as its thread tells the watching one.
struct Finish {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
};

// Waits for the call's end, looking every lookEvery; the lock is free
// while look runs.
void waitFor(Finish& finish, std::chrono::milliseconds lookEvery, const CallLook& look,
             StopRequest& stop, const DocumentCount& done) {
  std::unique_lock<std::mutex> hold(finish.lock);
  while (!finish.ended.wait_for(hold, lookEvery, [&] { return finish.done; })) {
    hold.unlock();
    look(stop, done);
    hold.lock();
  }
}

}  // namespace

CallEnd runWatchedCall(const WatchedCall& call, std::chrono::milliseconds lookEvery,
                                  const CallLook& look) {
  StopRequest stop;
  DocumentCount done;
  Finish finish;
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
    waitFor(finish, lookEvery, look, stop, done);
    worker->join();
  }
  return CallEnd{finish.failure, done.done()};
}

}  // namespace velmora::inference
