#include "cli/write/convergence_json.h"

#include "cli/directory/previous_output.h"
#include "cli/write/json_numbers.h"

namespace velmora::cli {
namespace {

using json = nlohmann::ordered_json;

json chainJson(const ChainAgreement& chain) {
  return {{"chain", chain.chain},
          {"seed", chain.seed},
          {"lastLoglik", jsonNumber(chain.lastLoglik)},
          {"beta", jsonNumber(chain.beta)},
          {"alphaEntriesKept", chain.alphaEntriesKept},
          {"meanTopicDistance", jsonNumber(chain.meanTopicDistance)},
          {"blockTopicDistance", jsonNumbers(chain.blockTopicDistance)},
          // Where its files are in the output: chain 1's are the output's own.
          {"folder", chain.chain == 1 ? "." : chainFolderName(chain.chain)}};
}

}  // namespace

json convergenceJson(const Convergence& convergence) {
  json chains = json::array();
  for (const ChainAgreement& chain : convergence.chains) chains.push_back(chainJson(chain));
  json entry = {{"chains", convergence.chains.size()},
          {"rhat",
           {{"statistic", "split R-hat"},
            {"trace", "log-likelihood"},
            {"firstIteration", convergence.firstIteration},
            {"lastIteration", convergence.lastIteration},
            {"value", jsonNumber(convergence.rhat)}}},
          {"topicDistance",
           {{"measure", "Jensen-Shannon distance in bits, of topics matched to chain 1's within "
                        "each block"},
            {"mean", jsonNumber(convergence.meanTopicDistance)}}},
          {"byChain", chains}};
  if (!convergence.advice.empty()) entry["advice"] = convergence.advice;
  return entry;
}

}  // namespace velmora::cli
