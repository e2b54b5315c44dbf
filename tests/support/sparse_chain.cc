#include "support/sparse_chain.h"

#include "sampler/sparse/partitioned_topics.h"

namespace velmora {

SparseChain::SparseChain(const Corpus& corpus, const FitConfig& config,
                         const PartitionedSweepOptions& options, std::uint64_t seed,
                         const int* firstTopics)
    : corpus_(corpus), config_(config), alpha_(config.classAlpha), beta_(config.beta) {
  int end = 0;
  for (int topics : config_.classTopics) classTopicEnd_.push_back(end += topics);
  for (auto& row : alpha_) alphaRows_.push_back(row.data());
  view_ = CorpusView{corpus_.NW, corpus_.ND, static_cast<int>(classTopicEnd_.size()),
                     static_cast<int>(corpus_.tokenWord.size()), corpus_.tokenWord.data(),
                     corpus_.tokenDoc.data(), corpus_.docClass.data(), classTopicEnd_.data()};
  std::vector<int> topics(corpus_.tokenWord.size());
  if (firstTopics != nullptr)
    topics.assign(firstTopics, firstTopics + topics.size());
  else
    drawFirstTopics(view_, seed, topics.data());
  blocks_ = arrangeTokenBlocks(view_, options.partitions);
  sampler_ = createSparseSampler(view_, blocks_, topics.data(), seed, options.threads);
  burnin_ = createSparseBurnin(view_, config_.options.alphaRule, alphaRows_.data());
  tallyWordTopicCells(burnin_, sampler_.words);
}

SparseChain::~SparseChain() {
  releaseSparseBurnin(burnin_);
  releaseSparseSampler(sampler_);
  releaseTokenBlocks(blocks_);
}

double SparseChain::burninIteration() {
  if (config_.options.reestimateAlpha) updateAlphaFromLists(burnin_, sampler_.docs, alphaRows_.data());
  if (config_.options.reestimateBeta) beta_ = updateBetaFromCells(burnin_, sampler_.topics.topicCount, beta_);
  sweep();
  return wordLoglik();
}

void SparseChain::sweep() {
  sparseSweep(sampler_, alphaRows_.data(), beta_);
  tallyWordTopicCells(burnin_, sampler_.words);
}

double SparseChain::wordLoglik() {
  return wordLoglikFromCells(burnin_, sampler_.topics.topicCount, beta_);
}

std::vector<int> SparseChain::topics() const {
  std::vector<int> out(corpus_.tokenWord.size());
  copyTopicsOut(sampler_.topics, out.data());
  return out;
}

}  // namespace velmora
