// Which words a topic's bars can show. Sievert and Shirley's relevance of
// word w to topic t is
//   r(w | t, lambda) = lambda log phi_tw + (1 - lambda) log(phi_tw / p_w),
// p_w the word's share of the corpus's tokens; the page ranks a topic's
// candidates by it as the lambda slider moves, so the report need only
// hold, for each topic, the words that can reach its top bars.
#pragma once

#include <cstdint>
#include <vector>

#include "report/sparse_topics.h"

namespace velmora::report {

class RelevanceCandidates {
 public:
  // wordCount: each word's tokens in the corpus; a word without tokens is
  // never a candidate.
  RelevanceCandidates(const std::vector<std::int64_t>& wordCount, int barWords);

  // The union over lambda = 0, 0.01, ..., 1 of the topic's barWords most
  // relevant words (equal ones by word number), by falling probability in
  // the topic (equal ones by word number).
  std::vector<int> of(const SparseTopic& topic) const;

 private:
  struct Scored {
    int word;
    double logPhi;   // log phi_tw
    double logLift;  // log(phi_tw / p_w)
  };

  std::vector<Scored> pool(const SparseTopic& topic) const;
  std::vector<Scored> undominated(std::vector<Scored> pool) const;

  int barWords_;
  std::vector<double> logShare_;  // log p_w; unused for a word without tokens
  std::vector<char> hasTokens_;
  std::vector<int> rarest_;       // the words with tokens by rising count
};

}  // namespace velmora::report
