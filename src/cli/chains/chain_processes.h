// The chains after the first, each a child process of the tool that runs
// the same fit with its own seed (chain_seeds.h) and sends back what the
// convergence diagnostics need: its log-likelihood trace, its final beta,
// what the alpha step's guard did, and its topics' word distributions
// averaged over its samples. Processes, not threads, because the sampler's
// generator and host are one per process.
//
// A chain then waits, holding its results, until the run writes its own:
// startWriting() has every chain write its files (its ChainResultsWriter,
// in its own process, with interrupts held off as the run's own writing
// holds them), finishWriting() waits for them. So a chain writes nothing
// into the run's staging directory before the run itself writes there.
//
// A chain that dies (killed, out of memory) is seen by failed() at once,
// which the first chain asks after each of its iterations; the run then
// ends with a message naming the chain and how it ended. The destructor
// kills and reaps every chain still running, so no chain outlives the
// run; a chain whose parent dies is killed by the kernel (Linux's parent
// death signal).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "sampler/api/fit.h"

namespace velmora::cli {

struct ChainOutcome {
  int chain = 0;  // 1-based
  int seed = 0;
  std::vector<double> loglikTrace;
  double beta = 0.0;
  int alphaEntriesKept = 0;
  std::vector<std::vector<double>> topics;  // NT of NW
};

// What a chain does with its results in its own process when the run
// asks it to write them: chain is 1-based, fitSeconds its fit's time. An
// exception is the chain's failure, its message the run's error.
using ChainResultsWriter =
    std::function<void(const FitResults& results, int chain, double fitSeconds)>;

class ChainProcesses {
 public:
  // Starts chains 2 .. chains of the fit of input with config (whose SEED
  // is chain 1's). Throws CliError when a process cannot be started.
  ChainProcesses(const Corpus& input, const FitConfig& config, int chains,
                 ChainResultsWriter writer = {});
  ~ChainProcesses();
  ChainProcesses(const ChainProcesses&) = delete;
  ChainProcesses& operator=(const ChainProcesses&) = delete;

  // Whether a chain has ended without its results; does not wait.
  bool failed();

  // Waits for chain `chain` (2 ..) and returns what it sent; throws
  // CliError naming the chain when it ended without its results.
  ChainOutcome receive(int chain);

  // After every chain was received: asks each to write its results, and
  // waits for them all. finishWriting throws CliError with the first
  // chain's failure, in its words ("out/chain-2/model.mat: cannot write:
  // ..."), or naming the chain and how it ended.
  void startWriting();
  void finishWriting();

  // What ended the first chain that failed, for the error message.
  std::string failure();

 private:
  struct Child {
    pid_t pid = -1;
    int fd = -1;  // a socket to the chain: its results, the order to write, its outcome
    int chain = 0;
    int seed = 0;
    bool reaped = false;
  };
  void start(const Corpus& input, const FitConfig& config, int chain);
  bool readMessage(Child& child, ChainOutcome& outcome);
  void finishWritingOf(Child& child);
  int reap(Child& child);
  std::string ending(const Child& child, int status, const char* before) const;
  void stopAll();

  int NW_;
  int NT_;
  int N_;
  ChainResultsWriter writer_;
  std::vector<Child> children_;
};

}  // namespace velmora::cli
