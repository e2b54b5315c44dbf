// `velmora fit --chains C`: chain 1 is the tool's own fit, with its
// outputs as without --chains; chains 2 .. C run beside it, each in a
// process of its own (chain_processes.h), and once all are done their
// convergence is measured (convergence.h). Each chain writes its own
// results when the run writes its own (cli/chain_outputs.h).
#pragma once

#include <memory>
#include <optional>

#include "cli/chains/chain_processes.h"
#include "cli/chains/convergence.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

// Starts chains 2 .. chains, each to write its results by writer when the
// run asks (ChainProcesses::startWriting); none (a null pointer) for one
// chain.
std::unique_ptr<ChainProcesses> startChains(const Corpus& input, const FitConfig& config,
                                            int chains, ChainResultsWriter writer);

// Chain 1's observer: it stops chain 1 after the iteration in which
// another chain died, and asks the run's own observer (next) otherwise.
class FirstChainWatch {
 public:
  FirstChainWatch(ChainProcesses* chains, RunObserver next) : chains_(chains), next_(next) {}
  FirstChainWatch(const FirstChainWatch&) = delete;
  FirstChainWatch& operator=(const FirstChainWatch&) = delete;

  // config watched so; config itself for one chain.
  FitConfig configOf(const FitConfig& config);

 private:
  static bool after(void* context, const IterationView& view);
  ChainProcesses* chains_;
  RunObserver next_;
};

// Waits for the other chains and measures their convergence with chain 1
// (whose results are `first`); nothing for one chain. Throws CliError when
// a chain died, naming it.
std::optional<Convergence> gatherChains(ChainProcesses* chains, const FitResults& first,
                                        const FitConfig& config, int NW, int chainCount);

}  // namespace velmora::cli
