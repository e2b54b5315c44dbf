// The table of run options: every option of a fit that more than one front
// end takes, with its name, its values, its defaults, its range, the
// samplers it applies to and one line of help. The tool's --help, the
// Python package's docstrings, docs/options.md and every front end's
// checks (run_option_values.h) are made from it, so that a new option
// touches the table and each front end's spelling of it, nothing else.
//
// Defaults come in two profiles. The defined call's is the MEX function's
// (with or without its OPTIONS struct) and velmora.fit_arrays': the
// defined run, the exact sampler with the defined alpha step. Every other
// entry point (velmora fit, velmora-mpi, velmora.Model) takes the tool's:
// the fastest valid sampler, the sparse one on the machine's cores.
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

enum class RunOption {
  kSampler,
  kAlphaStep,
  kPartitions,
  kThreads,
  kOptimizeAfter,
  kOptimizeEvery,
  kAlpha,
  kBeta,
  kReportInterval,
};
inline constexpr std::size_t kRunOptionCount = 9;

// Whose defaults a call takes.
enum class RunProfile {
  kTool,         // velmora fit, velmora-mpi, velmora.Model
  kDefinedCall,  // the MEX function and velmora.fit_arrays
};

// How a front end spells an option: --alpha-step (the tool),
// OPTIONS.alphaStep (the MEX function), alpha_step (Python).
enum class OptionSpelling { kCommandLine, kStructField, kKeyword };

// What an option takes: one of its names (held as the name's position),
// a whole number from least to greatest, or a prior of the sound range
// (domain.h).
enum class OptionKind { kChoice, kWholeNumber, kPrior };

// The samplers whose runs an option changes.
enum class AppliesTo { kEither, kSparse };

// Which front ends take an option, as a set of OptionSpelling bits.
inline constexpr unsigned kToolOnly = 1u << 0;
inline constexpr unsigned kOnStruct = 1u << 1;
inline constexpr unsigned kOnKeyword = 1u << 2;
inline constexpr unsigned kEveryFrontEnd = kToolOnly | kOnStruct | kOnKeyword;

inline constexpr int kMaxChoices = 2;

struct RunOptionEntry {
  RunOption option;
  const char* name;  // its words joined by '-': "alpha-step"
  OptionKind kind;
  const char* choices[kMaxChoices];  // kChoice: its names, in the enumeration's order
  double least;                      // kWholeNumber: its range
  double greatest;
  // The defaults, as a choice's position or a number, by profile.
  double toolDefault;
  double definedCallDefault;
  // Where a default follows another option, in words, and the value it
  // then takes (-1 where the burn-in's length decides it); else null.
  const char* defaultRule;
  double ruleValue;
  AppliesTo appliesTo;
  unsigned frontEnds;
  const char* help;  // one line
};

// Every entry, in the order of the enumeration.
const RunOptionEntry* runOptionTable();
const RunOptionEntry& runOptionEntry(RunOption option);

// A front end's flag for its spelling (kToolOnly for kCommandLine, ...).
unsigned frontEndBit(OptionSpelling spelling);

// The option's name as the front end spells it: "--partitions",
// "OPTIONS.partitions", "partitions".
std::string spelledName(RunOption option, OptionSpelling spelling);
// The bare name in the front end's style: "alpha-step", "alphaStep",
// "alpha_step".
std::string styledName(const char* name, OptionSpelling spelling);
// An option given a value, as the front end writes it: "--sampler sparse",
// "OPTIONS.sampler = 'sparse'", "sampler='sparse'".
std::string spelledSetting(RunOption option, const std::string& value, OptionSpelling spelling);
// A text quoted as the front end quotes: "x" on the command line, 'x'
// in MATLAB and Python.
std::string quotedFor(const std::string& text, OptionSpelling spelling);

// The choices in the front end's words: "exact or sparse", "'exact' or
// 'sparse'".
std::string choiceList(const RunOptionEntry& entry, OptionSpelling spelling);
// The position of text among the entry's choices, or -1.
int choiceIndex(const RunOptionEntry& entry, const std::string& text);

// The profile's default of the entry, and the same in words ("sparse",
// "16", "0.01").
double defaultOf(const RunOptionEntry& entry, RunProfile profile);
// Whether the entry's default rule can change the profile's default.
bool defaultRuleApplies(const RunOptionEntry& entry, RunProfile profile);
std::string defaultText(const RunOptionEntry& entry, RunProfile profile,
                        OptionSpelling spelling);
// What the option takes, in words: "exact or sparse", "1 to 256",
// "0 or more", "1e-15 to 1e+06".
std::string valuesText(const RunOptionEntry& entry, OptionSpelling spelling);

// A number as the table writes it: 16, 0.01, 1e-15, 1e+06.
std::string numberText(double value);

}  // namespace velmora
