#include "sampler/sparse/round_team.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// A round takes about a millisecond, and the threads that finish it early
// wait for the last: they look at the round's number this many times
// (yielding in between) before they sleep. Waking one after another from
// the condition variable alone took a tenth of each round.
constexpr int kLooksBeforeSleep = 20000;

class RoundTeam {
 public:
  RoundTeam(int P, const RoundWork& work) : P_(P), work_(work) {}

  // Threads wait at the gate until the team knows how many of them started.
  void open(int members) {
    std::lock_guard<std::mutex> lock(mutex_);
    members_ = members;
    gateOpen_ = true;
    changed_.notify_all();
  }

  void run(int thread) {
    waitForGate();
    for (int round = 0; round < P_; ++round) {
      for (int shard = nextShard_.fetch_add(1); shard < P_; shard = nextShard_.fetch_add(1))
        work_.sampleBlock(work_.context, thread, round, shard);
      finishRound(round);
    }
  }

 private:
  void waitForGate() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return gateOpen_; });
  }

  // The last thread to finish the round merges it and lets the others on.
  void finishRound(int round) {
    const int generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == members_) {
      work_.mergeRound(work_.context, round);
      arrived_.store(0, std::memory_order_relaxed);
      nextShard_.store(0, std::memory_order_relaxed);
      std::lock_guard<std::mutex> lock(mutex_);
      generation_.store(generation + 1, std::memory_order_release);
      changed_.notify_all();
      return;
    }
    for (int look = 0; look < kLooksBeforeSleep; ++look) {
      if (generation_.load(std::memory_order_acquire) != generation) return;
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this, generation] {
      return generation_.load(std::memory_order_acquire) != generation;
    });
  }

  const int P_;
  const RoundWork work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = false;
  int members_ = 1;
  std::atomic<int> arrived_{0};
  std::atomic<int> generation_{0};
  std::atomic<int> nextShard_{0};
};

}  // namespace

void runRounds(int P, int threads, const RoundWork& work) {
  RoundTeam team(P, work);
  std::vector<std::thread> others;
  others.reserve(threads > 1 ? threads - 1 : 0);  // no reallocation once a thread runs
  for (int k = 1; k < threads; ++k) {
    try {
      others.emplace_back([&team, k] { team.run(k); });
    } catch (const std::system_error&) {
      break;  // the started threads and this one share the rounds
    }
  }
  team.open(static_cast<int>(others.size()) + 1);
  team.run(0);
  for (std::thread& thread : others) thread.join();
}

}  // namespace velmora
