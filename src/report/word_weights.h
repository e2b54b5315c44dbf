// Each word's place in the model as a whole: its probability under the
// topics weighted by their shares, and its saliency (Chuang, Manning and
// Heer 2012), which orders the bars before a topic is chosen.
#pragma once

#include <cstdint>
#include <vector>

#include "report/sparse_topics.h"

namespace velmora::report {

struct WordWeights {
  // m_w = sum_t phi_tw s_t: the word's probability under the model; the
  // page divides phi_tw s_t by it for P(t | w).
  std::vector<double> marginal;
  // p_w times the divergence of P(t | w) from the topic shares s_t, in
  // nats; 0 for a word without tokens.
  std::vector<double> saliency;
};

WordWeights wordWeights(const std::vector<SparseTopic>& topics,
                        const std::vector<double>& topicShare,
                        const std::vector<std::int64_t>& wordCount);

}  // namespace velmora::report
