// The advice after many chains that disagree: none where they agree, a
// longer burn-in where every trace still rises, the best chain and its
// folder where the traces levelled off apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/chains/convergence_advice.h"

namespace velmora::cli {
namespace {

struct AdviceCase {
  const char* name;
  double rhat;
  std::vector<double> lastLogliks;           // chain 1 first
  std::vector<std::vector<double>> halves;   // each chain's trace's last half
  std::string expected;                      // what the advice holds; "" for none
};

Convergence convergenceOf(const AdviceCase& c) {
  Convergence convergence;
  convergence.rhat = c.rhat;
  for (std::size_t k = 0; k < c.lastLogliks.size(); ++k) {
    ChainAgreement chain;
    chain.chain = static_cast<int>(k) + 1;
    chain.lastLoglik = c.lastLogliks[k];
    convergence.chains.push_back(chain);
  }
  return convergence;
}

TEST(ConvergenceAdvice, SaysWhatToDoByHowTheChainsDisagree) {
  const std::vector<double> rising = {-30, -29, -28, -27};
  const std::vector<double> levelHigh = {-20, -21, -20, -21};
  const std::vector<double> levelLow = {-40, -39, -40, -41};
  const std::vector<AdviceCase> cases = {
      {"agreeing chains", 1.05, {-20, -21}, {levelHigh, levelHigh}, ""},
      {"an R-hat that is no number", std::nan(""), {-20, -21}, {levelHigh, levelLow}, ""},
      {"every chain still rising", 1.5, {-27, -27.5}, {rising, rising},
       "the chains disagree (R-hat 1.500): every chain's log-likelihood was still rising "
       "through the last half of the burn-in, so the burn-in is too short; run again with a "
       "longer one, for example --burnin 40, twice this one, and see in loglik.svg where it "
       "levels off"},
      {"apart, chain 3 the best", 2.146, {-40, -39.5, -20.25}, {levelLow, rising, levelHigh},
       "the chains disagree (R-hat 2.146): their log-likelihoods levelled off apart, so they "
       "found different topics. A longer burn-in, for example --burnin 40, twice this one, "
       "may bring them together; where it does not, the chains are different answers of the "
       "same model: compare their topics (each chain's topics.txt), or keep the one that fits "
       "best, chain 3, whose log-likelihood ended highest (-20.2500) and whose files are in "
       "chain-3"},
      {"apart, chain 1 the best", 1.1, {-20, -40}, {levelHigh, levelLow},
       "or keep the one that fits best, chain 1, whose log-likelihood ended highest "
       "(-20.0000) and whose files are the output's own"},
  };
  for (const AdviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string advice = convergenceAdvice(convergenceOf(c), c.halves, 20);
    if (c.expected.empty())
      EXPECT_EQ(advice, "");
    else
      EXPECT_NE(advice.find(c.expected), std::string::npos) << advice;
  }
}

// A burn-in beyond 2^30 has no twice in int (2 * burnin overflowed): the
// advice asks for the longest a run can have.
TEST(ConvergenceAdvice, ABurnInBeyondHalfTheIntRangeIsNotDoubled) {
  const std::vector<double> rising = {-30, -29, -28, -27};
  const AdviceCase c{"rising", 1.5, {-27, -27.5}, {rising, rising}, ""};
  EXPECT_NE(convergenceAdvice(convergenceOf(c), c.halves, 1073741823)
                .find("for example --burnin 2147483646, twice this one"),
            std::string::npos);
  const std::string advice = convergenceAdvice(convergenceOf(c), c.halves, 1500000000);
  EXPECT_NE(advice.find("run again with a longer one, as long as N + NS*LAG <= 2147483647 "
                        "allows, and see in loglik.svg"),
            std::string::npos)
      << advice;
}

}  // namespace
}  // namespace velmora::cli
