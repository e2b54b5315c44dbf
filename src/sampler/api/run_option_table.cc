/*
 * Holds the run options as one constant table and turns its rows into the words each front end
 * shows. Lookups by option go straight to a row; the text functions then join the row's name,
 * choices, range or default in the spelling asked for, with styledName and quotedFor as the shared
 * building blocks. A choice is kept as its position in the row's list, so defaults of every kind
 * fit the same numeric fields. Nothing here changes after start-up, so the functions may be called
 * in any order.
 */
#include "sampler/api/run_option_table.h"

#include <cctype>
#include <cstdio>

#include "sampler/api/domain.h"

namespace velmora {
namespace {

// Held as a double to sit in the table's range fields. valuesText compares against this same
// constant to recognise a range with no real upper end.
constexpr double kIntMax = static_cast<double>(domain::kIntMax);

// The sampler's and the alpha step's defaults follow each other: a call
// that names one of them alone gets the other that goes with it.
const RunOptionEntry kTable[kRunOptionCount] = {
    {RunOption::kSampler, "sampler", OptionKind::kChoice, {"exact", "sparse"}, 0, 0,
     /*tool*/ 1, /*defined call*/ 0, "exact where alpha-step is defined", 0,
     AppliesTo::kEither, kEveryFrontEnd,
     "exact: the MATLAB function's sampler, bit for bit; sparse: a valid sampler of the same model, "
     "faster with many topics, on many threads"},
    {RunOption::kAlphaStep, "alpha-step", OptionKind::kChoice, {"defined", "minka"}, 0, 0,
     /*tool*/ 1, /*defined call*/ 0, "minka where the sampler is sparse", 1,
     AppliesTo::kEither, kEveryFrontEnd,
     "minka: one step of Minka's fixed point a burn-in iteration; defined: the MATLAB "
     "function's step, bit for bit (the exact sampler alone takes it)"},
    {RunOption::kPartitions, "partitions", OptionKind::kWholeNumber, {}, 1,
     domain::kMaxPartitions, domain::kDefaultPartitions, domain::kDefaultPartitions, nullptr, 0,
     AppliesTo::kSparse, kEveryFrontEnd,
     "The sparse sampler's partitions P, on which its results depend (and not on the threads)"},
    {RunOption::kThreads, "threads", OptionKind::kWholeNumber, {}, 0, domain::kMaxPartitions, 0,
     0, nullptr, 0, AppliesTo::kEither, kEveryFrontEnd,
     "The run's threads (0: the machine's cores, one for every 50,000 tokens at most): the "
     "exact sampler's burn-in alpha step takes up to 8, the sparse sampler's sweep up to P; "
     "the results are the same for any"},
    {RunOption::kOptimizeAfter, "optimize-after", OptionKind::kWholeNumber, {}, 0, kIntMax, 0,
     0, "under the defined step; under the minka step a quarter of the burn-in, at most 50", -1,
     AppliesTo::kEither, kEveryFrontEnd,
     "Keep alpha and beta at their starting values through the first N burn-in iterations"},
    {RunOption::kOptimizeEvery, "optimize-every", OptionKind::kWholeNumber, {}, 1, kIntMax, 1,
     1, "under the defined step; under the minka step a twentieth of the burn-in, 1 to 10", -1,
     AppliesTo::kEither, kEveryFrontEnd,
     "Re-estimate alpha and beta every K-th burn-in iteration after those first N"},
    {RunOption::kAlpha, "alpha", OptionKind::kPrior, {}, 0, 0, 0.1, 0.1, nullptr, 0,
     AppliesTo::kEither, kToolOnly | kOnKeyword, "The starting alpha of every open topic"},
    {RunOption::kBeta, "beta", OptionKind::kPrior, {}, 0, 0, 0.01, 0.01, nullptr, 0,
     AppliesTo::kEither, kToolOnly | kOnKeyword, "The starting beta"},
    {RunOption::kReportInterval, "report-interval", OptionKind::kWholeNumber, {}, 0, 86400, 5,
     5, nullptr, 0, AppliesTo::kEither, kToolOnly | kOnKeyword,
     "Seconds between two lines of the progress report (0: a line every iteration)"},
};

}  // namespace

const RunOptionEntry* runOptionTable() { return kTable; }

// The enumerator's value is the row's index, so the rows must stand in the enumeration's order; a
// row out of place would hand back another option's entry without any error.
const RunOptionEntry& runOptionEntry(RunOption option) {
  return kTable[static_cast<std::size_t>(option)];
}

unsigned frontEndBit(OptionSpelling spelling) {
  switch (spelling) {
    case OptionSpelling::kCommandLine: return kToolOnly;
    case OptionSpelling::kStructField: return kOnStruct;
    case OptionSpelling::kKeyword: return kOnKeyword;
  }
  // Reached only by a value outside the enumeration; 0 matches no front end's bit.
  return 0;
}

// Walks the name once, treating each '-' by style: "optimize-after" becomes "optimize-after",
// "optimizeAfter" or "optimize_after".
std::string styledName(const char* name, OptionSpelling spelling) {
  std::string styled;
  bool capitalise = false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c != '-') {
      // The cast to unsigned char is needed because toupper is undefined for a negative char other
      // than EOF.
      styled += capitalise ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      capitalise = false;
    } else if (spelling == OptionSpelling::kCommandLine) {
      styled += '-';
    } else if (spelling == OptionSpelling::kKeyword) {
      styled += '_';
    } else {
      // The hyphen itself is dropped, and the flag carries over to the next letter.
      capitalise = true;
    }
  }
  return styled;
}

std::string spelledName(RunOption option, OptionSpelling spelling) {
  const std::string name = styledName(runOptionEntry(option).name, spelling);
  switch (spelling) {
    case OptionSpelling::kCommandLine: return "--" + name;
    case OptionSpelling::kStructField: return "OPTIONS." + name;
    case OptionSpelling::kKeyword: return name;
  }
  return name;
}

std::string quotedFor(const std::string& text, OptionSpelling spelling) {
  return spelling == OptionSpelling::kCommandLine ? "\"" + text + "\"" : "'" + text + "'";
}

// Only a choice's value is quoted, since numbers are written bare in MATLAB and Python; the
// command line quotes neither.
std::string spelledSetting(RunOption option, const std::string& value, OptionSpelling spelling) {
  const std::string name = spelledName(option, spelling);
  const bool text = runOptionEntry(option).kind == OptionKind::kChoice;
  switch (spelling) {
    case OptionSpelling::kCommandLine: return name + " " + value;
    case OptionSpelling::kStructField:
      return name + " = " + (text ? quotedFor(value, spelling) : value);
    case OptionSpelling::kKeyword: return name + "=" + (text ? quotedFor(value, spelling) : value);
  }
  return name;
}

// A null entry ends the list early, and a full array has no terminator, so the bound is tested
// before each read.
std::string choiceList(const RunOptionEntry& entry, OptionSpelling spelling) {
  std::string list;
  for (int k = 0; k < kMaxChoices && entry.choices[k] != nullptr; ++k) {
    // Looks one choice ahead: " or " goes before the last choice and ", " before the earlier ones.
    // With two choices only " or " appears.
    if (k > 0) list += k + 1 < kMaxChoices && entry.choices[k + 1] != nullptr ? ", " : " or ";
    list += spelling == OptionSpelling::kCommandLine ? std::string(entry.choices[k])
                                                     : quotedFor(entry.choices[k], spelling);
  }
  return list;
}

// The match is exact, case included. The position returned is the same number the table's defaults
// use, so "sparse" gives 1 for the sampler.
int choiceIndex(const RunOptionEntry& entry, const std::string& text) {
  for (int k = 0; k < kMaxChoices && entry.choices[k] != nullptr; ++k)
    if (text == entry.choices[k]) return k;
  return -1;
}

double defaultOf(const RunOptionEntry& entry, RunProfile profile) {
  return profile == RunProfile::kTool ? entry.toolDefault : entry.definedCallDefault;
}

// A rule matters only where it would give another value than the profile's default. For the
// sampler, the tool's default 1 differs from the rule's 0, so the rule applies; the defined call's
// 0 equals it, so it does not.
bool defaultRuleApplies(const RunOptionEntry& entry, RunProfile profile) {
  // The minka step's schedule is the tool's alone: the defined call
  // re-estimates before every sweep under either step.
  const bool schedule =
      entry.option == RunOption::kOptimizeAfter || entry.option == RunOption::kOptimizeEvery;
  // Must come before the comparison: the schedule rows' rule value is -1, which differs from their
  // defaults 0 and 1, so the test below would answer true for the defined call too.
  if (schedule && profile == RunProfile::kDefinedCall) return false;
  return entry.defaultRule != nullptr && defaultOf(entry, profile) != entry.ruleValue;
}

// %g keeps six significant digits and drops trailing zeros: 86400 stays "86400", while 1000000
// becomes "1e+06".
std::string numberText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string defaultText(const RunOptionEntry& entry, RunProfile profile,
                        OptionSpelling spelling) {
  const double value = defaultOf(entry, profile);
  if (entry.kind != OptionKind::kChoice) return numberText(value);
  // For a choice the default is a position, so it is cast back to an index: the tool's 1 for the
  // alpha step reads "minka".
  const std::string name = entry.choices[static_cast<int>(value)];
  return spelling == OptionSpelling::kCommandLine ? name : quotedFor(name, spelling);
}

std::string valuesText(const RunOptionEntry& entry, OptionSpelling spelling) {
  switch (entry.kind) {
    case OptionKind::kChoice: return choiceList(entry, spelling);
    case OptionKind::kWholeNumber:
      // An open range is worded without its upper end, which numberText would round to six digits.
      if (entry.greatest == kIntMax) return numberText(entry.least) + " or more";
      return numberText(entry.least) + " to " + numberText(entry.greatest);
    case OptionKind::kPrior:
      // The range comes from the domain's limits, not from the row, whose least and greatest are
      // both 0 for a prior.
      return numberText(domain::kLeastPrior) + " to " + numberText(domain::kGreatestPrior);
  }
  return "";
}

}  // namespace velmora
