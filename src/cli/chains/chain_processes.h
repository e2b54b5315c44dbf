// The chains after the first, each a child process of the tool that runs
// the same fit with its own seed (chain_seeds.h) and sends back what the
// convergence diagnostics need: its log-likelihood trace, its final beta,
// what the alpha step's guard did, and its topics' word distributions
// averaged over its samples. Processes, not threads, because the sampler's
// generator and host are one per process.
//
// A chain that dies (killed, out of memory) is seen by failed() at once,
// which the first chain asks after each of its iterations; the run then
// ends with a message naming the chain and how it ended. The destructor
// kills and reaps every chain still running, so no chain outlives the
// run; a chain whose parent dies is killed by the kernel (Linux's parent
// death signal).
#pragma once

#include <sys/types.h>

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

class ChainProcesses {
 public:
  // Starts chains 2 .. chains of the fit of input with config (whose SEED
  // is chain 1's). Throws CliError when a process cannot be started.
  ChainProcesses(const Corpus& input, const FitConfig& config, int chains);
  ~ChainProcesses();
  ChainProcesses(const ChainProcesses&) = delete;
  ChainProcesses& operator=(const ChainProcesses&) = delete;

  // Whether a chain has ended without its results; does not wait.
  bool failed();

  // Waits for chain `chain` (2 ..) and returns what it sent; throws
  // CliError naming the chain when it ended without its results.
  ChainOutcome receive(int chain);

  // What ended the first chain that failed, for the error message.
  std::string failure();

 private:
  struct Child {
    pid_t pid = -1;
    int fd = -1;
    int chain = 0;
    int seed = 0;
    bool reaped = false;
  };
  void start(const Corpus& input, const FitConfig& config, int chain);
  bool readMessage(Child& child, ChainOutcome& outcome);
  int reap(Child& child);
  std::string ending(const Child& child, int status) const;
  void stopAll();

  int NW_;
  int NT_;
  int N_;
  std::vector<Child> children_;
};

}  // namespace velmora::cli
