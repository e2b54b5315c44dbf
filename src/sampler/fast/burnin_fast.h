// What the fast forms of the burn-in steps share.
#pragma once

#include "sampler/common/sampler_state.h"

namespace velmora {

// The word-topic counts below this bound are looked up in a table of psi
// or lgamma at count plus beta, built on the stack once a call; larger
// counts, few in any corpus, call the function itself.
inline constexpr int kCountTableBound = 1024;

// No count exceeds the number of tokens, so a small corpus needs no more.
inline int countTableSize(const SamplerState& s) {
  return s.call.ntokens < kCountTableBound ? s.call.ntokens + 1 : kCountTableBound;
}

}  // namespace velmora
