// The run options a front end was given, checked against the table
// (run_option_table.h) and resolved into the run's settings: one check for
// every front end, which words each error with the front end's spelling of
// the options, and one mapping to SamplerOptions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sampler/api/run_option_table.h"
#include "sampler/api/velmora.h"

namespace velmora {

// What the caller gave, each option as a number (a choice as its
// position); an option not given takes its profile's default. A front end
// whose caller passes "the run chooses" for the threads gives 0 or nothing.
class RunOptionValues {
 public:
  void set(RunOption option, double value) { values_[index(option)] = value; }
  bool given(RunOption option) const { return values_[index(option)].has_value(); }
  const std::optional<double>& operator[](RunOption option) const {
    return values_[index(option)];
  }
  // Alpha is kept at its starting value (--fixed-alpha): any alpha step
  // goes with either sampler then.
  bool keepsAlpha = false;

 private:
  static std::size_t index(RunOption option) { return static_cast<std::size_t>(option); }
  std::optional<double> values_[kRunOptionCount];
};

// An error, with the option it is keyed by; the message names the option
// as the front end spells it ("--partitions must be from 1 to 256, not 0").
struct RunOptionError {
  RunOption option;
  std::string message;
};

// Every error of the values, a value's own before those of values together.
std::vector<RunOptionError> findRunOptionErrors(const RunOptionValues& values,
                                                RunProfile profile, OptionSpelling spelling);

// A value checked alone, for a front end that checks each value as it
// reads it: the error's message, or an empty string.
std::string findValueError(RunOption option, double value, OptionSpelling spelling);
// The error of a text that is none of a choice's names.
std::string unknownChoiceError(RunOption option, const std::string& text,
                               OptionSpelling spelling);

// The run's settings: every option's value, the profile's default where
// none was given.
struct RunSettings {
  Sampler sampler;
  AlphaStep alphaStep;
  int partitions;
  int threads;  // 0: the run chooses
  int optimizeAfter;
  int optimizeEvery;
  double alpha;
  double beta;
  int reportInterval;
};

// The settings of values that findRunOptionErrors accepts.
RunSettings resolveRunSettings(const RunOptionValues& values, RunProfile profile);

// The settings in the sampler's options: the sampler, the alpha step, the
// threads (the exact sampler's burn-in's or the sparse sampler's sweep's),
// the partitions and the re-estimation schedule.
void applyRunSettings(const RunSettings& settings, SamplerOptions& options);

}  // namespace velmora
