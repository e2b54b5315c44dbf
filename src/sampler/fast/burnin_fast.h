// What the fast forms of the burn-in steps share.
#pragma once

#include <cfloat>

#include "sampler/reference/reference_steps.h"
#include "sampler/run/sampler_state.h"

namespace velmora {

// Where doubles are evaluated in wider registers (x87) the bits depend on
// where the compiler rounds, and a value kept in memory need not match one
// straight from psi or lgamma; there the reference forms are the fast
// forms too.
inline constexpr bool kWiderEvaluation = FLT_EVAL_METHOD != 0;

// The word-topic counts below this bound are looked up in a table of psi
// or lgamma at count plus beta, built on the stack once a call; larger
// counts, few in any corpus, call the function itself.
inline constexpr int kCountTableBound = 1024;

// No count exceeds the number of tokens, so a small corpus needs no more.
inline int countTableSize(const SamplerState& s) {
  return s.call.ntokens < kCountTableBound ? s.call.ntokens + 1 : kCountTableBound;
}

}  // namespace velmora
