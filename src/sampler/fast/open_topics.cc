#include "sampler/fast/open_topics.h"

#include <cfloat>

namespace velmora {

bool alphaIsZeroOutside(const SamplerState& s) {
  for (int c = 0; c < s.call.NC; ++c) {
    const OpenTopics open = openTopicsOf(s, c);
    const double* alpha = s.call.classAlpha[c];
    for (int t = open.sharedEnd; t < s.NT; ++t)
      if (isOutside(open, t) && alpha[t] != 0.0) return false;
  }
  return true;
}

bool outsideWeightsAreZero(const SamplerState& s) {
  if (!(s.loop.beta > 0.0 && s.loop.beta <= DBL_MAX && s.loop.NWbeta > 0.0 && s.loop.NWbeta <= DBL_MAX))
    return false;
  // No word holds more than every token, and no denominator is below
  // NW*beta, so no quotient exceeds this bound (division rounds
  // monotonically).
  const double largestQuotient = (static_cast<double>(s.call.ntokens) + s.loop.beta) / s.loop.NWbeta;
  return largestQuotient <= DBL_MAX && alphaIsZeroOutside(s);
}

namespace {

// The first topic from first to end-1 whose running sum is not below the
// target, or end.
int scanRange(ScanFunction scan, const double* cumulativeWeight, int first, int end,
              double target) {
  if (first >= end) return end;
  return first + scan(cumulativeWeight + first, end - first + 1, target);
}

}  // namespace

// The defined scan searches topics 0 .. NT-2 and stops at NT-1 otherwise;
// the topics of a run outside the open ones all hold the running sum the
// run starts from.
int scanOpenTopics(ScanFunction scan, const double* cumulativeWeight, int NT,
                   const OpenTopics& open, double sharedSum, double total, double target) {
  const int last = NT - 1;
  auto below = [last](int t) { return t < last ? t : last; };
  const int sharedStop = scanRange(scan, cumulativeWeight, 0, below(open.sharedEnd), target);
  if (sharedStop < below(open.sharedEnd)) return sharedStop;
  if (open.sharedEnd < below(open.blockBegin) && !(target > sharedSum)) return open.sharedEnd;
  const int blockStop =
      scanRange(scan, cumulativeWeight, open.blockBegin, below(open.blockEnd), target);
  if (blockStop < below(open.blockEnd)) return blockStop;
  if (open.blockEnd < last && !(target > total)) return open.blockEnd;
  return last;
}

}  // namespace velmora
