// One visit's weights, running sums and draw in the fast sweep's two forms:
// over every topic, or through the open topics alone where every other
// weight is +0.0 (open_topics.h). f is the run's sweep scratch
// (*s.fastSweep), which the sweep binds once.
#pragma once

#include "numeric/mersenne_twister.h"
#include "sampler/common/sampler_state.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/fast/open_topics.h"
#include "sampler/fast/topic_weights.h"

namespace velmora {

inline constexpr double kTwoToMinus32 = 2.3283064365386963e-10;

template <typename WordCount, typename DocCount>
int drawAmongAll(const SamplerState& s, FastSweepScratch& f,
                 WeighFunction<WordCount, DocCount> weigh, ScanFunction scan,
                 const WordCount* wordRow, const DocCount* docRow, const double* alpha) {
  const double totalWeight = weigh(wordRow, docRow, f.topicDenominator, alpha, s.loop.beta, s.NT,
                                   f.cumulativeWeight, 0.0);
  const double r = static_cast<double>(randomMT());
  const double target = (r * totalWeight) * kTwoToMinus32;
  return scan(f.cumulativeWeight, s.NT, target);
}

// The running sums pass through the shared block and then the class's
// block: docShared holds the document's counts of the shared topics and
// docBlock those of its block's, from the block's first topic.
template <typename WordCount, typename DocCount>
int drawAmongOpen(const SamplerState& s, FastSweepScratch& f,
                  WeighFunction<WordCount, DocCount> weigh, ScanFunction scan,
                  const WordCount* wordRow, const DocCount* docShared, const DocCount* docBlock,
                  const double* alpha, const OpenTopics& open) {
  double* cumulative = f.cumulativeWeight;
  const double* denominator = f.topicDenominator;
  const double sharedSum = weigh(wordRow, docShared, denominator, alpha, s.loop.beta, open.sharedEnd,
                                 cumulative, 0.0);
  const int first = open.blockBegin;
  const double totalWeight =
      weigh(wordRow + first, docBlock, denominator + first, alpha + first, s.loop.beta,
            open.blockEnd - first, cumulative + first, sharedSum);
  const double r = static_cast<double>(randomMT());
  const double target = (r * totalWeight) * kTwoToMinus32;
  return scanOpenTopics(scan, cumulative, s.NT, open, sharedSum, totalWeight, target);
}

}  // namespace velmora
