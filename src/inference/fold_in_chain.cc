#include "inference/fold_in_chain.h"

#include <cstddef>

#include "inference/topic_draw.h"

namespace velmora::inference {
namespace {

// One chain over one sample's rows: the counts and weights of its tokens'
// topics, kept equal to count + alpha wherever a count changes.
class Chain {
 public:
  Chain(const ClassLayout& layout, FoldInScratch& s, DocumentGenerator& random)
      : Kp_(layout.Kp), alpha_(layout.alpha.data()), rows_(s.rows.data()), count_(s.count.data()),
        docWeight_(s.docWeight.data()), groupEnd_(s.groupEnd.data()), topic_(s.topic.data()),
        random_(random) {}

  // Token i takes a topic given the earlier tokens' (the chain's start).
  void start(int i) {
    take(i, drawTopic(rows_ + static_cast<std::size_t>(i) * Kp_, docWeight_, Kp_,
                      random_.uniform(), groupEnd_));
  }
  // Token i takes a topic given the others'.
  void redraw(int i) {
    const int old = topic_[i];
    docWeight_[old] = --count_[old] + alpha_[old];
    take(i, drawTopicNear(rows_ + static_cast<std::size_t>(i) * Kp_, docWeight_, Kp_,
                          random_.uniform(), groupEnd_, old));
  }

 private:
  void take(int i, int k) {
    topic_[i] = k;
    docWeight_[k] = ++count_[k] + alpha_[k];
  }

  int Kp_;
  const double* alpha_;
  const double* rows_;
  int* count_;
  double* docWeight_;
  double* groupEnd_;
  int* topic_;
  DocumentGenerator& random_;
};

}  // namespace

void runFoldInChain(int tokens, const ClassLayout& layout, int burnIn, int samples,
                    FoldInScratch& s, DocumentGenerator& random) {
  s.count.assign(layout.Kp, 0);
  s.docWeight = layout.alpha;
  s.groupEnd.resize(layout.Kp / kGroup);
  s.topic.resize(tokens);
  Chain chain(layout, s, random);
  for (int i = 0; i < tokens; ++i) chain.start(i);
  for (int sweep = 0; sweep < burnIn + samples; ++sweep) {
    for (int i = 0; i < tokens; ++i) chain.redraw(i);
    if (sweep >= burnIn)
      for (int k = 0; k < layout.K; ++k) s.kept[k] += s.docWeight[k];
  }
}

}  // namespace velmora::inference
