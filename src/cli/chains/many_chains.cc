#include "cli/chains/many_chains.h"

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

bool noChainFailed(void* context, const IterationView&) {
  return !static_cast<ChainProcesses*>(context)->failed();
}

}  // namespace

std::unique_ptr<ChainProcesses> startChains(const Corpus& input, const FitConfig& config,
                                            int chains) {
  if (chains <= 1) return nullptr;
  return std::make_unique<ChainProcesses>(input, config, chains);
}

FitConfig firstChainConfig(const FitConfig& config, ChainProcesses* chains) {
  FitConfig first = config;
  if (chains != nullptr) first.observer = RunObserver{chains, noChainFailed};
  return first;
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
