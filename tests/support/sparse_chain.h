// A partitioned sampler's run as the step table will make it, for the
// tests and the benchmarks: set-up from a corpus and a configuration, then
// burn-in iterations of the minka alpha step, beta's step, a sweep and
// the word log-likelihood, all from the sampler's lists.
#pragma once

#include <cstdint>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/sparse/partitioned_options.h"
#include "sampler/sparse/sparse_burnin.h"
#include "sampler/sparse/sparse_sampler.h"
#include "sampler/sparse/token_blocks.h"

namespace velmora {

class SparseChain {
 public:
  // First topics from firstTopics (the corpus's order) or, where it is
  // null, drawn from the seed. The host must be installed for the chain's
  // lifetime.
  SparseChain(const Corpus& corpus, const FitConfig& config, const PartitionedSweepOptions& options,
              std::uint64_t seed, const int* firstTopics = nullptr);
  ~SparseChain();
  SparseChain(const SparseChain&) = delete;
  SparseChain& operator=(const SparseChain&) = delete;

  // Alpha and beta re-estimated (as the configuration asks), a sweep, and
  // the log-likelihood after it, which is returned.
  double burninIteration();
  void sweep();
  double wordLoglik();

  std::vector<int> topics() const;  // the corpus's order
  const SparseSampler& sampler() const { return sampler_; }
  SparseSampler& sampler() { return sampler_; }
  const std::vector<std::vector<double>>& classAlpha() const { return alpha_; }
  double beta() const { return beta_; }
  const CorpusView& view() const { return view_; }
  int NT() const { return classTopicEnd_.back(); }

 private:
  Corpus corpus_;
  FitConfig config_;
  std::vector<int> classTopicEnd_;
  std::vector<std::vector<double>> alpha_;
  std::vector<double*> alphaRows_;
  CorpusView view_;
  TokenBlocks blocks_;
  SparseSampler sampler_;
  SparseBurnin burnin_;
  double beta_;
};

}  // namespace velmora
