/*
 * Holds one table of the options' names and least values, from which both the checks and the
 * messages are made. A check returns the first value below its least as an option and a number,
 * without wording; wordingOf later turns that finding into text in the caller's spelling.
 */
#include "inference/whole_number_options.h"

#include <limits>

#include "inference/inference_error.h"

namespace velmora::inference {
namespace {

struct OptionEntry {
  const char* libraryName;
  const char* keywordName;
  int least;
};

// In the order of the enumeration.
constexpr OptionEntry kOptions[] = {
    {"burnIn", "burnin", 0},
    {"samples", "samples", 1},
    {"particles", "particles", 1},
    {"rejuvenatedPositions", "rejuvenated", 0},
    {"threads", "threads", kEveryProcessor},
};

// The option's value is the index into kOptions, so a new option needs its row at the same place
// in both lists.
const OptionEntry& entryOf(WholeNumberOption option) {
  return kOptions[static_cast<int>(option)];
}

// The library's words for a value below the least.
std::string libraryProblem(WholeNumberOption option, int least) {
  // Threads come first because their least is also 0, and the next line would otherwise leave out
  // what 0 means.
  if (option == WholeNumberOption::kThreads) return " must be 1 or more, or 0 for every processor";
  if (least == 0) return " is negative";
  return describe(" must be ", least, " or more");
}

}  // namespace

int leastOf(WholeNumberOption option) { return entryOf(option).least; }

const char* nameOf(WholeNumberOption option, InferenceSpelling spelling) {
  const OptionEntry& entry = entryOf(option);
  return spelling == InferenceSpelling::kLibrary ? entry.libraryName : entry.keywordName;
}

std::optional<OptionBelowLeast> findBelowLeast(WholeNumberOption option, int value) {
  if (value < leastOf(option)) return OptionBelowLeast{option, value};
  return std::nullopt;
}

std::optional<OptionBelowLeast> findOptionBelowLeast(const InferOptions& options) {
  // The order of these checks decides which option is reported when several are too low.
  if (auto found = findBelowLeast(WholeNumberOption::kBurnIn, options.burnIn)) return found;
  if (auto found = findBelowLeast(WholeNumberOption::kSamples, options.samples)) return found;
  return findBelowLeast(WholeNumberOption::kThreads, options.threads);
}

std::optional<OptionBelowLeast> findOptionBelowLeast(const HeldOutOptions& options) {
  if (auto found = findBelowLeast(WholeNumberOption::kParticles, options.particles)) return found;
  if (auto found = findBelowLeast(WholeNumberOption::kRejuvenated, options.rejuvenatedPositions))
    return found;
  return findBelowLeast(WholeNumberOption::kThreads, options.threads);
}

std::string wordingOf(const OptionBelowLeast& finding, InferenceSpelling spelling) {
  const int least = leastOf(finding.option);
  const std::string named = describe(nameOf(finding.option, spelling), " = ", finding.value);
  if (spelling == InferenceSpelling::kLibrary)
    return named + libraryProblem(finding.option, least);
  // With particles = 0 this gives "particles = 0 is outside 1..2147483647"; the library's spelling
  // gives "particles = 0 must be 1 or more".
  return describe(named, " is outside ", least, "..", std::numeric_limits<int>::max());
}

}  // namespace velmora::inference
