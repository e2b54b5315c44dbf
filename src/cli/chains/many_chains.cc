#include "cli/chains/many_chains.h"

#include <utility>

#include "cli/input_error.h"

namespace velmora::cli {
std::unique_ptr<ChainProcesses> startChains(const Corpus& input, const FitConfig& config,
                                            int chains, ChainResultsWriter writer) {
  if (chains <= 1) return nullptr;
  return std::make_unique<ChainProcesses>(input, config, chains, std::move(writer));
}

FitConfig FirstChainWatch::configOf(const FitConfig& config) {
  FitConfig first = config;
  if (chains_ != nullptr) first.observer = RunObserver{this, &FirstChainWatch::after};
  return first;
}

bool FirstChainWatch::after(void* context, const IterationView& view) {
  auto& self = *static_cast<FirstChainWatch*>(context);
  if (self.chains_->failed()) return false;
  return self.next_.afterIteration == nullptr ||
         self.next_.afterIteration(self.next_.context, view);
}

std::optional<Convergence> gatherChains(ChainProcesses* chains, const FitResults& first,
                                        const FitConfig& config, int NW, int chainCount) {
  if (chains == nullptr) return std::nullopt;
  if (first.report.stopped)
    throw CliError(chains->failure() + "; the run is stopped and nothing was written");
  ConvergenceTally tally(first, config.SEED, NW, config.classTopics);
  for (int chain = 2; chain <= chainCount; ++chain) tally.add(chains->receive(chain));
  return tally.result();
}

}  // namespace velmora::cli
