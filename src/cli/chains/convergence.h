// What many chains say about convergence: the split R-hat of the burn-in
// log-likelihood trace's last half (diagnostics/rhat.h), and how far each
// chain's topics lie from chain 1's once matched within each block
// (diagnostics/topic_matching.h), as a mean Jensen-Shannon distance.
#pragma once

#include <string>
#include <vector>

#include "cli/chains/chain_processes.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

struct ChainAgreement {
  int chain = 0;  // 1-based
  int seed = 0;
  double lastLoglik = 0.0;
  double beta = 0.0;
  int alphaEntriesKept = 0;
  // Against chain 1's topics (0 for chain 1 itself): the mean over every
  // topic, and the mean within each block (NaN for an empty block).
  double meanTopicDistance = 0.0;
  std::vector<double> blockTopicDistance;
};

struct Convergence {
  int firstIteration = 0;  // the R-hat's iterations, 0-based, inclusive
  int lastIteration = 0;
  double rhat = 0.0;
  double meanTopicDistance = 0.0;  // over chains 2 ..
  std::vector<ChainAgreement> chains;  // chain 1 first
  // What the user can do where the chains disagree (convergence_advice.h);
  // empty where they agree.
  std::string advice;
};

// Gathers the chains one at a time, keeping of each only its trace's last
// half and its distances, so that one chain's topics are held at a time
// beside chain 1's.
class ConvergenceTally {
 public:
  // Chain 1: its results (samples column-major, as the tool asks) and seed;
  // blockSizes are the topic blocks' sizes in order (the shared block's
  // first). Its burn-in must have at least 8 iterations.
  ConvergenceTally(const FitResults& first, int seed, int NW, std::vector<int> blockSizes);

  void add(const ChainOutcome& chain);

  Convergence result() const;

 private:
  std::vector<std::vector<double>> reference_;
  std::vector<int> blockSizes_;
  std::vector<std::vector<double>> lastHalves_;
  std::vector<ChainAgreement> chains_;
  int N_;
};

// One line for standard error: the R-hat and the topics' distances.
std::string describeConvergence(const Convergence& convergence);

}  // namespace velmora::cli
