/*
 * Turns a convergence result into a sentence of advice, or an empty string where the R-hat stays
 * below 1.1. Which advice is given rests on the traces: the means of a trace's two halves are
 * compared, and one trace that does not rise is enough to change the text from a burn-in too short
 * to chains levelled off apart. That second text also names the chain whose last log-likelihood is
 * highest and where its files are. Nothing is kept between calls.
 */
#include "cli/chains/convergence_advice.h"

#include <climits>
#include <cstdio>

namespace velmora::cli {
namespace {

double meanOf(const std::vector<double>& trace, std::size_t first, std::size_t last) {
  double sum = 0.0;
  for (std::size_t k = first; k < last; ++k) sum += trace[k];
  return sum / static_cast<double>(last - first);
}

// Whether the trace's second half lies above its first, on the mean.
bool rises(const std::vector<double>& trace) {
  // For an odd length the middle value is in neither half: 5 values give half = 2, so indices 0-1
  // are compared with 3-4. A trace needs at least two values, as meanOf divides by the count.
  const std::size_t half = trace.size() / 2;
  return meanOf(trace, trace.size() - half, trace.size()) > meanOf(trace, 0, half);
}

const ChainAgreement& highest(const Convergence& convergence) {
  const ChainAgreement* best = &convergence.chains.front();
  // The strict comparison keeps the earlier chain on a tie. There must be a first chain, since
  // front() is taken unasked.
  for (const ChainAgreement& chain : convergence.chains)
    if (chain.lastLoglik > best->lastLoglik) best = &chain;
  return *best;
}

std::string whereFilesAre(int chain) {
  return chain == 1 ? "are the output's own" : "are in chain-" + std::to_string(chain);
}

}  // namespace

std::string convergenceAdvice(const Convergence& convergence,
                              const std::vector<std::vector<double>>& lastHalves, int burnin) {
  // Negated so that a NaN R-hat, for which the comparison is false, gives no advice either.
  if (!(convergence.rhat >= 1.1)) return "";
  bool allRise = true;
  for (const std::vector<double>& trace : lastHalves) allRise = allRise && rises(trace);
  char rhat[32];
  std::snprintf(rhat, sizeof rhat, "%.3f", convergence.rhat);
  // Twice the burn-in, formed in 64 bits: a burn-in beyond 2^30 has no
  // twice in int, and a run no longer burn-in than N + NS*LAG <= 2^31-1.
  const long long twice = 2LL * burnin;
  const std::string longer =
      twice <= INT_MAX ? "for example --burnin " + std::to_string(twice) + ", twice this one"
                       : "as long as N + NS*LAG <= 2147483647 allows";
  const std::string text = "the chains disagree (R-hat " + std::string(rhat) + "): ";
  if (allRise)
    return text + "every chain's log-likelihood was still rising through the last half of the "
                  "burn-in, so the burn-in is too short; run again with a longer one, " + longer +
           ", and see in loglik.svg where it levels off";
  const ChainAgreement& best = highest(convergence);
  char loglik[48];
  std::snprintf(loglik, sizeof loglik, "%.4f", best.lastLoglik);
  return text + "their log-likelihoods levelled off apart, so they found different topics. A "
                "longer burn-in, " + longer + ", may bring them together; where it does not, "
                "the chains are different answers of the same model: compare their topics "
                "(each chain's topics.txt), or keep the one that fits best, chain " +
         std::to_string(best.chain) + ", whose log-likelihood ended highest (" + loglik +
         ") and whose files " + whereFilesAre(best.chain);
}

}  // namespace velmora::cli
