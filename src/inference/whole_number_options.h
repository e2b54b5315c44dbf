// The inference calls' whole-number options and the least value of each,
// checked here once: a call's check finds the first option below its
// least, and each front end words the finding in its own spelling (the
// library's "burnIn", Python's "burnin"). The greatest is the int's.
#pragma once

#include <optional>
#include <string>

#include "inference/fold_in.h"
#include "inference/held_out.h"

namespace velmora::inference {

enum class WholeNumberOption { kBurnIn, kSamples, kParticles, kRejuvenated, kThreads };

// How a front end spells the options: the library's fields, or Python's
// keywords.
enum class InferenceSpelling { kLibrary, kKeyword };

struct OptionBelowLeast {
  WholeNumberOption option;
  int value;
};

int leastOf(WholeNumberOption option);
const char* nameOf(WholeNumberOption option, InferenceSpelling spelling);

// value as the option's, if below its least.
std::optional<OptionBelowLeast> findBelowLeast(WholeNumberOption option, int value);

// The first of the options' whole numbers below its least, in the order
// of the enumeration.
std::optional<OptionBelowLeast> findOptionBelowLeast(const InferOptions& options);
std::optional<OptionBelowLeast> findOptionBelowLeast(const HeldOutOptions& options);

// The finding in the library's words ("burnIn = -1 is negative", "samples
// = 0 must be 1 or more"), or in Python's ("burnin = -1 is outside
// 0..2147483647").
std::string wordingOf(const OptionBelowLeast& finding, InferenceSpelling spelling);

}  // namespace velmora::inference
