/*
 * Registers two alternative option names on the fit command and, after parsing, translates them
 * into the fit's own settings. CLI11 fills FamiliarOptions during the parse, so that object must
 * live until then; applyFamiliarOptions afterwards writes to FitOptions and to the text of
 * --class-topics. A clash or an impossible value is thrown as a CLI::ValidationError.
 */
#include "cli/familiar_options.h"

#include <climits>

#include "cli/option_values.h"

namespace velmora::cli {
namespace {

// Goes by whether the other option was given, not by its value, so the two are refused even where
// they agree. CLI11's count throws for a name the app lacks, so other must be registered on fit.
void refuseWith(const CLI::App& fit, const char* option, const char* other,
                const std::string& why) {
  if (fit.count(other) > 0)
    throw CLI::ValidationError(option, std::string("cannot go with ") + other + ": " + why);
}

void applyNumTopics(const CLI::App& fit, int topics, FitOptions& options,
                    std::string& classTopics) {
  const std::string why = "it is plain LDA, --shared-topics K --class-topics 0";
  refuseWith(fit, "--num-topics", "--shared-topics", why);
  refuseWith(fit, "--num-topics", "--class-topics", why);
  options.model.sharedTopics = topics;
  classTopics = "0";
}

void applyNumIterations(const CLI::App& fit, int iterations, FitOptions& options) {
  refuseWith(fit, "--num-iterations", "--burnin",
             "it sets the burn-in, N = T - NS*LAG");
  // Widened before multiplying, since the product of two ints can overflow an int.
  const long long sampling = static_cast<long long>(options.samples) * options.lag;
  if (iterations < sampling)
    throw CLI::ValidationError(
        "--num-iterations", std::to_string(iterations) + " is fewer than the " +
                                std::to_string(sampling) + " iterations of the samples (--samples " +
                                std::to_string(options.samples) + " times --lag " +
                                std::to_string(options.lag) + "), so the burn-in would be negative");
  // With T = 2000, 10 samples and a lag of 50, sampling takes 500 and the burn-in is 1500; T = 500
  // leaves a burn-in of 0.
  options.burnin = static_cast<int>(iterations - sampling);
}

}  // namespace

void addFamiliarOptions(CLI::App& fit, FamiliarOptions& familiar) {
  fit.add_option("--num-topics", familiar.numTopics,
                 "Plain LDA with K topics: --shared-topics K\n"
                 "--class-topics 0")
      ->transform(integerOption("--num-topics", 1, INT_MAX))->type_name("K")->default_str("")->group("Model");
  fit.add_option("--num-iterations", familiar.numIterations,
                 "Iterations in all, N + NS*LAG: sets --burnin to\n"
                 "T - NS*LAG")
      ->transform(integerOption("--num-iterations", 1, INT_MAX))->type_name("T")->default_str("")->group("Run");
}

// Samples and lag must have their final values by now, as the burn-in is worked out from them
// once.
void applyFamiliarOptions(const CLI::App& fit, const FamiliarOptions& familiar,
                          FitOptions& options, std::string& classTopics) {
  if (fit.count("--num-topics") > 0)
    applyNumTopics(fit, familiar.numTopics, options, classTopics);
  if (fit.count("--num-iterations") > 0)
    applyNumIterations(fit, familiar.numIterations, options);
}

}  // namespace velmora::cli
