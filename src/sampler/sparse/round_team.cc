#include "sampler/sparse/round_team.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace velmora {
namespace {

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
    std::unique_lock<std::mutex> lock(mutex_);
    const int generation = generation_;
    if (++arrived_ == members_) {
      work_.mergeRound(work_.context, round);
      arrived_ = 0;
      nextShard_.store(0);
      ++generation_;
      changed_.notify_all();
      return;
    }
    changed_.wait(lock, [this, generation] { return generation_ != generation; });
  }

  const int P_;
  const RoundWork work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = false;
  int members_ = 1;
  int arrived_ = 0;
  int generation_ = 0;
  std::atomic<int> nextShard_{0};
};

}  // namespace

void runRounds(int P, int threads, const RoundWork& work) {
  RoundTeam team(P, work);
  std::vector<std::thread> others;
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
