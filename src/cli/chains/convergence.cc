#include "cli/chains/convergence.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "cli/chains/convergence_advice.h"
#include "cli/write/sample_means.h"
#include "diagnostics/rhat.h"
#include "diagnostics/topic_matching.h"

namespace velmora::cli {
namespace {

std::vector<std::vector<double>> meanTopics(const FitResults& results, int NW) {
  const std::size_t words = static_cast<std::size_t>(NW);
  std::vector<std::vector<double>> topics;
  for (int t = 0; t < results.NT; ++t)
    topics.push_back(
        meanOfSamples(results.wordTopicSamples, static_cast<std::size_t>(t) * words, words));
  return topics;
}

std::string fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

}  // namespace

ConvergenceTally::ConvergenceTally(const FitResults& first, int seed, int NW,
                                   std::vector<int> blockSizes)
    : reference_(meanTopics(first, NW)),
      blockSizes_(std::move(blockSizes)),
      N_(static_cast<int>(first.loglikTrace.size())) {
  lastHalves_.push_back(diagnostics::lastHalf(first.loglikTrace));
  ChainAgreement chain;
  chain.chain = 1;
  chain.seed = seed;
  chain.lastLoglik = first.loglikTrace.back();
  chain.beta = first.beta;
  chain.alphaEntriesKept = first.report.alphaEntriesKept;
  for (int size : blockSizes_) chain.blockTopicDistance.push_back(size > 0 ? 0.0 : std::nan(""));
  chains_.push_back(chain);
}

void ConvergenceTally::add(const ChainOutcome& outcome) {
  lastHalves_.push_back(diagnostics::lastHalf(outcome.loglikTrace));
  const diagnostics::TopicMatching matching =
      diagnostics::matchTopics(reference_, outcome.topics, blockSizes_);
  ChainAgreement chain;
  chain.chain = outcome.chain;
  chain.seed = outcome.seed;
  chain.lastLoglik = outcome.loglikTrace.back();
  chain.beta = outcome.beta;
  chain.alphaEntriesKept = outcome.alphaEntriesKept;
  chain.meanTopicDistance = matching.meanDistance;
  chain.blockTopicDistance = matching.blockMean;
  chains_.push_back(std::move(chain));
}

Convergence ConvergenceTally::result() const {
  Convergence convergence;
  convergence.firstIteration = N_ / 2;
  convergence.lastIteration = N_ - 1;
  convergence.rhat = diagnostics::splitRhat(lastHalves_);
  double sum = 0.0;
  for (std::size_t c = 1; c < chains_.size(); ++c) sum += chains_[c].meanTopicDistance;
  convergence.meanTopicDistance = sum / static_cast<double>(chains_.size() - 1);
  convergence.chains = chains_;
  convergence.advice = convergenceAdvice(convergence, lastHalves_, N_);
  return convergence;
}

std::string describeConvergence(const Convergence& convergence) {
  std::string line = std::to_string(convergence.chains.size()) +
                     " chains: split R-hat of the log-likelihood over burn-in iterations " +
                     std::to_string(convergence.firstIteration) + "-" +
                     std::to_string(convergence.lastIteration) + " " +
                     fixed(convergence.rhat, 3) +
                     (convergence.rhat < 1.1 ? " (below 1.1: no sign against convergence)"
                                             : " (1.1 or more: the chains have not converged)") +
                     "; mean Jensen-Shannon distance of matched topics to chain 1 " +
                     fixed(convergence.meanTopicDistance, 3) + " (";
  for (std::size_t c = 1; c < convergence.chains.size(); ++c)
    line += (c > 1 ? ", chain " : "chain ") + std::to_string(convergence.chains[c].chain) + " " +
            fixed(convergence.chains[c].meanTopicDistance, 3);
  return line + "; 0 is the same topics, 1 disjoint words)";
}

}  // namespace velmora::cli
