// The documents of a call shared among threads. Each document's results
// depend on that document and the seed alone (document_generator.h), and
// each is written to its own place, so the results are the same bits for
// any number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "inference/document_count.h"
#include "inference/stop_request.h"
#include "inference/thread_count.h"

namespace velmora::inference {

// Calls work(d, scratch) for each d in 0..count-1, on up to `threads`
// threads (threadsFor: kEveryProcessor is one a processor), each with a Scratch of its own. The first exception a call
// throws is thrown again once every thread has stopped; a raised stop
// (null: none) is CallStopped, found before the next document; each
// document done is counted in done (null: not counted). Fewer threads run
// where the system gives no more.
template <typename Scratch, typename Work>
void forEachDocument(std::size_t count, int threads, const StopRequest* stop, DocumentCount* done,
                     Work work) {
  constexpr std::size_t kChunk = 8;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&] {
    Scratch scratch;
    try {
      for (;;) {
        const std::size_t begin = next.fetch_add(kChunk);
        if (begin >= count || failed.load()) return;
        for (std::size_t d = begin; d < std::min(count, begin + kChunk); ++d) {
          throwIfStopped(stop);
          work(d, scratch);
          countDocument(done);
        }
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      failed.store(true);
    }
  };
  const std::size_t helpers =
      std::min(static_cast<std::size_t>(std::max(threadsFor(threads), 1)), (count + kChunk - 1) / kChunk);
  std::vector<std::thread> pool;
  for (std::size_t k = 1; k < helpers; ++k) {
    // A thread the system refuses (too many asked for) is one fewer
    // helper: the results are the same bits on any number of threads.
    try {
      pool.emplace_back(run);
    } catch (const std::system_error&) {
      break;
    }
  }
  run();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora::inference
