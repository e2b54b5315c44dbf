/*
 * Turns the option values a caller gave into run settings, and words an error for each value or
 * combination that is refused. findRunOptionErrors first checks the given values one by one
 * against their table entries; only when none fails does it call resolveRunSettings and check the
 * result against the rules of the resolved sampler. Resolving fills in the profile's defaults and
 * lets the sampler and the alpha step choose each other where one is missing. applyRunSettings
 * then copies the settings into the sampler's options. No state is kept between calls, and errors
 * are returned as text.
 */
#include "sampler/api/run_option_values.h"

#include <cmath>
#include <cstdio>

#include "sampler/api/domain.h"

namespace velmora {
namespace {

// A value as an error quotes it: whole numbers in full, others short.
std::string valueText(double value) {
  char text[40];
  // Seventeen significant digits keep 3000000000 from being shortened to 3e+09, while fifteen
  // print 0.1 as 0.1 and not 0.10000000000000001. A NaN is unequal to itself and so takes the
  // short form.
  std::snprintf(text, sizeof text, std::floor(value) == value ? "%.17g" : "%.15g", value);
  return text;
}

// What a whole number must be, said from the side of the range that the
// value is on: "at least 1" for 0, "at most 2147483647" for 3000000000.
std::string rangeOf(const RunOptionEntry& entry, double value) {
  // A greatest value of kIntMax is only the limit of the type, so just the side that was missed is
  // named; with a tighter limit both ends are.
  if (entry.greatest != static_cast<double>(domain::kIntMax))
    return "from " + numberText(entry.least) + " to " + numberText(entry.greatest);
  if (value > entry.greatest) return "at most " + valueText(entry.greatest);
  // A value over the greatest has returned above, so the value is under the least from here on.
  if (entry.least == 0) return "0 or more";
  return "at least " + valueText(entry.least);
}

std::string wholeNumberError(const RunOptionEntry& entry, double value, const std::string& name) {
  // The negated equality also refuses a NaN, which would pass both range comparisons below, as
  // each is false for it. An infinity equals its own floor and is left to the range check.
  if (!(std::floor(value) == value)) return name + " must be a whole number, not " + valueText(value);
  if (value < entry.least || value > entry.greatest)
    return name + " must be " + rangeOf(entry, value) + ", not " + valueText(value);
  return "";
}

std::string priorError(double value, const std::string& name) {
  // Written as a negated comparison so that a NaN fails too. Zero, negative and infinite values
  // get this message; a finite positive value outside the sound range gets the next one, which
  // names the range.
  if (!(value > 0) || !std::isfinite(value))
    return name + " must be a positive number, not " + valueText(value);
  if (!domain::betaIsSound(value))
    return name + " must be from " + numberText(domain::kLeastPrior) + " to " +
           numberText(domain::kGreatestPrior) +
           ", where the sampler's arithmetic is sound, not " + valueText(value);
  return "";
}

std::string choiceError(const RunOptionEntry& entry, double value, const std::string& name,
                        OptionSpelling spelling) {
  const int k = static_cast<int>(value);
  // The cast drops any fraction, so 1.5 becomes 1, no longer equals the value and is refused. The
  // bounds are tested before choices is indexed, and a null slot is a position without a choice.
  if (k == value && k >= 0 && k < kMaxChoices && entry.choices[k] != nullptr) return "";
  return name + " must be " + choiceList(entry, spelling);
}

// The exact sampler's burn-in takes at most kMaxBurninThreads threads and
// no partitions.
void findExactErrors(const RunOptionValues& values, const RunSettings& s,
                     OptionSpelling spelling, std::vector<RunOptionError>& errors) {
  // The resolved number is tested, so a default is held to the limit as well as a given value; 0
  // passes.
  if (s.threads > domain::kMaxBurninThreads)
    errors.push_back({RunOption::kThreads,
                      spelledName(RunOption::kThreads, spelling) + " must be from 0 to " +
                          std::to_string(domain::kMaxBurninThreads) +
                          " with the exact sampler (0: the run chooses), not " +
                          std::to_string(s.threads)});
  // The settings hold a partition count even when the caller gave none, so the test is on what was
  // given. Giving the option is the error, whatever its value.
  if (values.given(RunOption::kPartitions))
    errors.push_back({RunOption::kPartitions,
                      spelledName(RunOption::kPartitions, spelling) + " applies to " +
                          spelledSetting(RunOption::kSampler, "sparse", spelling) + " only"});
}

// The sparse sampler's sweep takes at most P threads, and it re-estimates
// alpha by the minka step only.
void findSparseErrors(const RunOptionValues& values, const RunSettings& s,
                      OptionSpelling spelling, std::vector<RunOptionError>& errors) {
  const std::string threads = spelledName(RunOption::kThreads, spelling);
  const std::string partitions = spelledName(RunOption::kPartitions, spelling);
  // Both numbers are resolved ones: 8 threads given alone are compared with the profile's default
  // partitions. With 4 partitions that is an error, while 0 threads passes.
  if (s.threads > s.partitions)
    errors.push_back({RunOption::kThreads, threads + " (" + std::to_string(s.threads) +
                                               ") must not exceed " + partitions + " (" +
                                               std::to_string(s.partitions) + "): raise " +
                                               partitions + " or lower " + threads});
  // resolveRunSettings yields this pair only when the caller gave both the sparse sampler and the
  // defined step: without a sampler the step selects the exact one, and without a step the sparse
  // sampler gets minka. With alpha kept fixed the step does not matter.
  if (s.alphaStep == AlphaStep::kDefined && !values.keepsAlpha)
    errors.push_back({RunOption::kAlphaStep,
                      spelledSetting(RunOption::kAlphaStep, "defined", spelling) +
                          ": the sparse sampler re-estimates alpha by " +
                          spelledSetting(RunOption::kAlphaStep, "minka", spelling) +
                          " only, or keeps alpha fixed"});
}

// The value must already have passed findValueError, since the cast would cut a fraction off
// silently.
int wholeValue(const RunOptionValues& values, RunOption option, RunProfile profile) {
  const std::optional<double>& given = values[option];
  return static_cast<int>(given ? *given : defaultOf(runOptionEntry(option), profile));
}

double numberValue(const RunOptionValues& values, RunOption option, RunProfile profile) {
  const std::optional<double>& given = values[option];
  return given ? *given : defaultOf(runOptionEntry(option), profile);
}

}  // namespace

std::string findValueError(RunOption option, double value, OptionSpelling spelling) {
  const RunOptionEntry& entry = runOptionEntry(option);
  const std::string name = spelledName(option, spelling);
  // Only whole numbers are held to the entry's least and greatest; a choice is checked against the
  // entry's names, and a prior against the limits in domain.
  switch (entry.kind) {
    case OptionKind::kChoice: return choiceError(entry, value, name, spelling);
    case OptionKind::kWholeNumber: return wholeNumberError(entry, value, name);
    case OptionKind::kPrior: return priorError(value, name);
  }
  return "";
}

std::string unknownChoiceError(RunOption option, const std::string& text,
                               OptionSpelling spelling) {
  // For a text that matched no name and so has no position to check; unlike choiceError, the
  // message can quote what was typed.
  return spelledName(option, spelling) + " must be " +
         choiceList(runOptionEntry(option), spelling) + ", not " + quotedFor(text, spelling);
}

std::vector<RunOptionError> findRunOptionErrors(const RunOptionValues& values,
                                                RunProfile profile, OptionSpelling spelling) {
  std::vector<RunOptionError> errors;
  // Walking the table puts the errors in table order, with at most one for each option. Options
  // not given are skipped, so a default is not checked here.
  for (std::size_t k = 0; k < kRunOptionCount; ++k) {
    const RunOption option = runOptionTable()[k].option;
    if (!values.given(option)) continue;
    std::string error = findValueError(option, *values[option], spelling);
    if (!error.empty()) errors.push_back({option, std::move(error)});
  }
  // Resolving casts the values to int and to the enums, so it must not see a refused one: 2.5
  // partitions would be compared as 2 and could add a misleading second error.
  if (!errors.empty()) return errors;
  const RunSettings settings = resolveRunSettings(values, profile);
  if (settings.sampler == Sampler::kExact)
    findExactErrors(values, settings, spelling, errors);
  else
    findSparseErrors(values, settings, spelling, errors);
  return errors;
}

RunSettings resolveRunSettings(const RunOptionValues& values, RunProfile profile) {
  RunSettings s{};
  const std::optional<double>& step = values[RunOption::kAlphaStep];
  const bool definedStep = step && *step == static_cast<double>(AlphaStep::kDefined);
  // A defined step given without a sampler selects the exact sampler, even where the profile's
  // default is another, because the sparse one re-estimates by minka only. A sampler that was
  // given is kept, and a clash is left for findSparseErrors to report.
  s.sampler = values.given(RunOption::kSampler) || !definedStep
                  ? static_cast<Sampler>(wholeValue(values, RunOption::kSampler, profile))
                  : Sampler::kExact;
  // Needs s.sampler settled first. With no step given, the profile's default step is used for the
  // exact sampler only; otherwise the step is minka.
  s.alphaStep = step || s.sampler == Sampler::kExact
                    ? static_cast<AlphaStep>(wholeValue(values, RunOption::kAlphaStep, profile))
                    : AlphaStep::kMinka;
  s.partitions = wholeValue(values, RunOption::kPartitions, profile);
  s.threads = wholeValue(values, RunOption::kThreads, profile);
  s.optimizeAfter = wholeValue(values, RunOption::kOptimizeAfter, profile);
  s.optimizeEvery = wholeValue(values, RunOption::kOptimizeEvery, profile);
  s.alpha = numberValue(values, RunOption::kAlpha, profile);
  s.beta = numberValue(values, RunOption::kBeta, profile);
  s.reportInterval = wholeValue(values, RunOption::kReportInterval, profile);
  return s;
}

void applyRunSettings(const RunSettings& settings, SamplerOptions& options) {
  options.sampler = settings.sampler;
  options.alphaStep = settings.alphaStep;
  // The one thread setting goes to the field the chosen sampler reads. The other sampler's fields
  // keep what options held before, and partitions are not passed on for the exact sampler. Alpha,
  // beta and the report interval are not copied at all, so a caller takes them from the settings.
  if (settings.sampler == Sampler::kExact) {
    options.burninThreads = settings.threads;
  } else {
    options.threads = settings.threads;
    options.partitions = settings.partitions;
  }
  options.optimizeAfter = settings.optimizeAfter;
  options.optimizeEvery = settings.optimizeEvery;
}

}  // namespace velmora
