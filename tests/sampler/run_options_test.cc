// The table of run options: its one check, worded in each front end's
// spelling, the defaults of its two profiles and their rules, and the one
// mapping to SamplerOptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampler/api/domain.h"
#include "sampler/api/run_option_values.h"

namespace velmora {
namespace {

// One option as a front end would hand it over. Choices travel as numbers too, so the sparse
// sampler is the value 1 under kSampler.
struct Given {
  RunOption option;
  double value;
};

// Sets the listed options and leaves the others not given, so that the profile's defaults and the
// rules between options decide them. keepsAlpha stands for a run that does not re-estimate alpha,
// which lifts the limit on the alpha step.
RunOptionValues valuesOf(const std::vector<Given>& given, bool keepsAlpha = false) {
  RunOptionValues values;
  for (const Given& g : given) values.set(g.option, g.value);
  values.keepsAlpha = keepsAlpha;
  return values;
}

// Indexes into the choices of two different options, held as doubles because that is how values
// are set. kExact and kDefined are both 0, and kSparse and kMinka both 1, so a constant has its
// meaning only beside the right RunOption.
constexpr double kExact = 0, kSparse = 1, kDefined = 0, kMinka = 1;

// The options given, the profile that fills in the rest, the option the error must be filed under,
// and the same message in three spellings.
struct ErrorCase {
  const char* what;
  std::vector<Given> given;
  RunProfile profile;
  RunOption keyedBy;
  const char* commandLine;
  const char* structField;
  const char* keyword;
};

TEST(RunOptions, EachErrorIsKeyedByItsOptionAndSpelledByTheFrontEnd) {
  // Where two options clash, keyedBy settles which one carries the error: 3 threads over 2
  // partitions is filed under the threads, though the message names both. The profile matters
  // where the sampler is not given: 9 threads are refused under kDefinedCall because its default
  // sampler is the exact one, which takes at most 8.
  const std::vector<ErrorCase> cases = {
      {"partitions beyond the range", {{RunOption::kSampler, kSparse}, {RunOption::kPartitions, 257}},
       RunProfile::kTool, RunOption::kPartitions, "--partitions must be from 1 to 256, not 257",
       "OPTIONS.partitions must be from 1 to 256, not 257", "partitions must be from 1 to 256, not 257"},
      {"threads not whole", {{RunOption::kThreads, 2.5}}, RunProfile::kDefinedCall,
       RunOption::kThreads, "--threads must be a whole number, not 2.5",
       "OPTIONS.threads must be a whole number, not 2.5", "threads must be a whole number, not 2.5"},
      {"the exact sampler's ninth thread", {{RunOption::kThreads, 9}}, RunProfile::kDefinedCall,
       RunOption::kThreads,
       "--threads must be from 0 to 8 with the exact sampler (0: the run chooses), not 9",
       "OPTIONS.threads must be from 0 to 8 with the exact sampler (0: the run chooses), not 9",
       "threads must be from 0 to 8 with the exact sampler (0: the run chooses), not 9"},
      {"partitions with the exact sampler", {{RunOption::kSampler, kExact}, {RunOption::kPartitions, 4}},
       RunProfile::kTool, RunOption::kPartitions, "--partitions applies to --sampler sparse only",
       "OPTIONS.partitions applies to OPTIONS.sampler = 'sparse' only",
       "partitions applies to sampler='sparse' only"},
      {"threads beyond the partitions",
       {{RunOption::kSampler, kSparse}, {RunOption::kPartitions, 2}, {RunOption::kThreads, 3}},
       RunProfile::kDefinedCall, RunOption::kThreads,
       "--threads (3) must not exceed --partitions (2): raise --partitions or lower --threads",
       "OPTIONS.threads (3) must not exceed OPTIONS.partitions (2): raise OPTIONS.partitions or "
       "lower OPTIONS.threads",
       "threads (3) must not exceed partitions (2): raise partitions or lower threads"},
      {"the defined step with the sparse sampler",
       {{RunOption::kSampler, kSparse}, {RunOption::kAlphaStep, kDefined}}, RunProfile::kTool,
       RunOption::kAlphaStep,
       "--alpha-step defined: the sparse sampler re-estimates alpha by --alpha-step minka only, "
       "or keeps alpha fixed",
       "OPTIONS.alphaStep = 'defined': the sparse sampler re-estimates alpha by "
       "OPTIONS.alphaStep = 'minka' only, or keeps alpha fixed",
       "alpha_step='defined': the sparse sampler re-estimates alpha by alpha_step='minka' only, "
       "or keeps alpha fixed"},
      {"a prior outside the sound range", {{RunOption::kBeta, 2e-16}}, RunProfile::kTool,
       RunOption::kBeta,
       "--beta must be from 1e-15 to 1e+06, where the sampler's arithmetic is sound, not 2e-16",
       "OPTIONS.beta must be from 1e-15 to 1e+06, where the sampler's arithmetic is sound, not "
       "2e-16",
       "beta must be from 1e-15 to 1e+06, where the sampler's arithmetic is sound, not 2e-16"},
      {"a schedule of every 0th iteration", {{RunOption::kOptimizeEvery, 0}}, RunProfile::kTool,
       RunOption::kOptimizeEvery, "--optimize-every must be at least 1, not 0",
       "OPTIONS.optimizeEvery must be at least 1, not 0", "optimize_every must be at least 1, not 0"},
  };
  for (const ErrorCase& c : cases) {
    const RunOptionValues values = valuesOf(c.given);
    const char* expected[] = {c.commandLine, c.structField, c.keyword};
    // Runs parallel to expected above: index k picks both the spelling to ask for and the message
    // it must give, so the two lists must keep the same order.
    const OptionSpelling spellings[] = {OptionSpelling::kCommandLine, OptionSpelling::kStructField,
                                        OptionSpelling::kKeyword};
    for (int k = 0; k < 3; ++k) {
      const std::vector<RunOptionError> errors = findRunOptionErrors(values, c.profile, spellings[k]);
      // Exactly one error, so a single mistake must not set off a second complaint. The assertion
      // also guards errors[0] below, since indexing an empty vector is undefined.
      ASSERT_EQ(errors.size(), 1u) << c.what;
      EXPECT_EQ(errors[0].option, c.keyedBy) << c.what;
      EXPECT_EQ(errors[0].message, expected[k]) << c.what;
    }
  }
}

TEST(RunOptions, SoundCombinationsPass) {
  // Several of these sit on a limit: 256 is the highest partition count and 256 threads just equal
  // it, and 8 is the exact sampler's highest thread count. The defined step given alone passes
  // even under the tool's profile, because it brings the exact sampler with it.
  const std::vector<std::vector<Given>> sound = {
      {},
      {{RunOption::kSampler, kSparse}, {RunOption::kPartitions, 256}, {RunOption::kThreads, 256}},
      {{RunOption::kThreads, 8}},
      {{RunOption::kThreads, 0}, {RunOption::kSampler, kSparse}},
      {{RunOption::kAlphaStep, kDefined}},
      {{RunOption::kSampler, kExact}, {RunOption::kAlphaStep, kMinka}},
  };
  for (RunProfile profile : {RunProfile::kTool, RunProfile::kDefinedCall})
    for (const std::vector<Given>& given : sound)
      EXPECT_TRUE(findRunOptionErrors(valuesOf(given), profile, OptionSpelling::kKeyword).empty());
  // Alpha kept fixed: the defined step goes with the sparse sampler.
  EXPECT_TRUE(findRunOptionErrors(valuesOf({{RunOption::kSampler, kSparse},
                                            {RunOption::kAlphaStep, kDefined}}, true),
                                  RunProfile::kTool, OptionSpelling::kKeyword).empty());
}

// With nothing given, the defined call resolves to the exact sampler, the defined step and a
// re-estimation schedule of 0 and 1. Giving the sparse sampler alone must move the alpha step to
// minka as well, or the defaults would form the pair that the check refuses.
TEST(RunOptions, TheDefinedCallKeepsTheDefinedRunAndTheStepFollowsTheSampler) {
  const RunSettings plain = resolveRunSettings(RunOptionValues{}, RunProfile::kDefinedCall);
  EXPECT_EQ(plain.sampler, Sampler::kExact);
  EXPECT_EQ(plain.alphaStep, AlphaStep::kDefined);
  EXPECT_EQ(plain.optimizeAfter, 0);
  EXPECT_EQ(plain.optimizeEvery, 1);
  const RunSettings sparse =
      resolveRunSettings(valuesOf({{RunOption::kSampler, kSparse}}), RunProfile::kDefinedCall);
  EXPECT_EQ(sparse.alphaStep, AlphaStep::kMinka);
  EXPECT_EQ(sparse.partitions, domain::kDefaultPartitions);
}

// Runs under both profiles because the sampler must follow the step whatever the profile's own
// default is.
TEST(RunOptions, TheDefinedStepAloneChoosesTheExactSampler) {
  for (RunProfile profile : {RunProfile::kTool, RunProfile::kDefinedCall}) {
    const RunSettings s = resolveRunSettings(valuesOf({{RunOption::kAlphaStep, kDefined}}), profile);
    EXPECT_EQ(s.sampler, Sampler::kExact);
    EXPECT_EQ(s.alphaStep, AlphaStep::kDefined);
  }
}

// One threads option feeds two fields. With the exact sampler, 3 threads land in burninThreads and
// threads stays 0; with the sparse one they land in threads and burninThreads stays 0. Both are
// checked, so a count written to the wrong field fails.
TEST(RunOptions, TheMappingPutsTheThreadsWhereTheSamplerTakesThem) {
  SamplerOptions exact;
  applyRunSettings(resolveRunSettings(valuesOf({{RunOption::kSampler, kExact}, {RunOption::kThreads, 3},
                                                {RunOption::kOptimizeAfter, 7}}),
                                      RunProfile::kTool),
                   exact);
  EXPECT_EQ(exact.sampler, Sampler::kExact);
  EXPECT_EQ(exact.burninThreads, 3);
  EXPECT_EQ(exact.threads, 0);
  EXPECT_EQ(exact.optimizeAfter, 7);
  SamplerOptions sparse;
  applyRunSettings(resolveRunSettings(valuesOf({{RunOption::kSampler, kSparse}, {RunOption::kThreads, 3},
                                                {RunOption::kPartitions, 5}}),
                                      RunProfile::kTool),
                   sparse);
  EXPECT_EQ(sparse.sampler, Sampler::kSparse);
  // No alpha step was given here; minka follows from the sparse sampler.
  EXPECT_EQ(sparse.alphaStep, AlphaStep::kMinka);
  EXPECT_EQ(sparse.threads, 3);
  EXPECT_EQ(sparse.partitions, 5);
  EXPECT_EQ(sparse.burninThreads, 0);
}

// Names match case for case, and -1 marks an unknown one. The refusal quotes by front end: the
// command line lists bare choices and puts the rejected text in double quotes, while the struct
// field puts both in single quotes.
TEST(RunOptions, ChoicesAreReadAndRefusedByName) {
  const RunOptionEntry& sampler = runOptionEntry(RunOption::kSampler);
  EXPECT_EQ(choiceIndex(sampler, "sparse"), 1);
  EXPECT_EQ(choiceIndex(sampler, "Sparse"), -1);
  EXPECT_EQ(unknownChoiceError(RunOption::kSampler, "fast", OptionSpelling::kCommandLine),
            "--sampler must be exact or sparse, not \"fast\"");
  EXPECT_EQ(unknownChoiceError(RunOption::kAlphaStep, "newton", OptionSpelling::kStructField),
            "OPTIONS.alphaStep must be 'defined' or 'minka', not 'newton'");
}

TEST(RunOptions, TheTableIsInTheEnumerationsOrderWithSoundDefaults) {
  for (std::size_t k = 0; k < kRunOptionCount; ++k) {
    const RunOptionEntry& entry = runOptionTable()[k];
    // A row's position must equal its option's enumerator value, so a new option goes at the same
    // place in the enumeration and the table.
    EXPECT_EQ(static_cast<std::size_t>(entry.option), k) << entry.name;
    for (RunProfile profile : {RunProfile::kTool, RunProfile::kDefinedCall})
      EXPECT_EQ(findValueError(entry.option, defaultOf(entry, profile), OptionSpelling::kKeyword), "")
          << entry.name;
  }
}

}  // namespace
}  // namespace velmora
