#include "cli/run_option_flags.h"

#include <vector>

#include "cli/option_values.h"
#include "sampler/api/run_option_values.h"

namespace velmora::cli {
namespace {

constexpr std::size_t kHelpWidth = 50;

// The words of text in lines of at most kHelpWidth characters.
std::string wrapped(const std::string& text) {
  std::string lines, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > kHelpWidth) {
      lines += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines + line;
}

CLI::Validator validatorOf(const RunOptionEntry& entry, const std::string& flag) {
  switch (entry.kind) {
    case OptionKind::kChoice: {
      std::vector<std::string> names;
      for (const char* name : entry.choices)
        if (name != nullptr) names.emplace_back(name);
      return choiceOption(flag, names);
    }
    case OptionKind::kWholeNumber:
      return integerOption(flag, static_cast<long long>(entry.least),
                           static_cast<long long>(entry.greatest));
    case OptionKind::kPrior: return priorOption(flag);
  }
  return CLI::Validator();
}

// The default that --help shows beside the flag. Where the burn-in's
// length decides it under the tool's own alpha step (the re-estimation
// schedule's, whose rule takes no one value), the table's number is only
// the defined step's, so the flag shows "auto" and its help line the rule.
std::string shownDefault(const RunOptionEntry& entry) {
  if (entry.defaultRule != nullptr && entry.ruleValue < 0) return "auto";
  return defaultText(entry, RunProfile::kTool, OptionSpelling::kCommandLine);
}

}  // namespace

std::string runOptionHelp(const RunOptionEntry& entry) {
  const OptionSpelling spelling = OptionSpelling::kCommandLine;
  std::string text = std::string(entry.help) + " (" + valuesText(entry, spelling);
  if (defaultRuleApplies(entry, RunProfile::kTool))
    text += "; " + defaultText(entry, RunProfile::kTool, spelling) + " by default, " +
            entry.defaultRule;
  return wrapped(text + ")");
}

void addRunOption(CLI::App& fit, RunOption option, RunOptionSlots& slots,
                  const std::string& group, const std::string& typeName) {
  const RunOptionEntry& entry = runOptionEntry(option);
  const std::string flag = spelledName(option, OptionSpelling::kCommandLine);
  fit.add_option(flag, slots[static_cast<std::size_t>(option)], runOptionHelp(entry))
      ->transform(validatorOf(entry, flag))
      ->type_name(typeName)
      ->default_str(shownDefault(entry))
      ->group(group);
}

void applyRunOptions(const CLI::App& fit, const RunOptionSlots& slots, FitOptions& options) {
  RunOptionValues values;
  for (std::size_t k = 0; k < kRunOptionCount; ++k) {
    const RunOption option = runOptionTable()[k].option;
    if (fit.count(spelledName(option, OptionSpelling::kCommandLine)) > 0)
      values.set(option, slots[k]);
  }
  values.keepsAlpha = options.fixedAlpha;
  values.burnin = options.burnin;
  const std::vector<RunOptionError> errors =
      findRunOptionErrors(values, RunProfile::kTool, OptionSpelling::kCommandLine);
  if (!errors.empty()) throw CLI::ValidationError(errors.front().message);
  const RunSettings settings = resolveRunSettings(values, RunProfile::kTool);
  options.sampler = settings.sampler;
  options.alphaStep = settings.alphaStep;
  options.partitions = settings.partitions;
  options.threads = settings.threads;
  options.optimizeAfter = settings.optimizeAfter;
  options.optimizeEvery = settings.optimizeEvery;
  options.model.alpha = settings.alpha;
  options.beta = settings.beta;
  options.reportInterval = settings.reportInterval;
}

}  // namespace velmora::cli
