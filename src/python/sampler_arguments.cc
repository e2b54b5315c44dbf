#include "python/sampler_arguments.h"

#include <pybind11/stl.h>

#include <vector>

#include "sampler/api/run_option_values.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

constexpr OptionSpelling kSpelling = OptionSpelling::kKeyword;

RunProfile profileOf(const std::string& name) {
  if (name == "tool") return RunProfile::kTool;
  if (name == "defined-call") return RunProfile::kDefinedCall;
  throw py::value_error("profile must be 'tool' or 'defined-call', not '" + name + "'");
}

void setChoice(RunOptionValues& values, RunOption option, const std::optional<std::string>& text) {
  if (!text) return;
  const int k = choiceIndex(runOptionEntry(option), *text);
  if (k < 0) throw py::value_error(unknownChoiceError(option, *text, kSpelling));
  values.set(option, k);
}

void setNumber(RunOptionValues& values, RunOption option, const std::optional<int>& number) {
  if (number) values.set(option, *number);
}

py::dict entryDict(const RunOptionEntry& entry) {
  py::dict d;
  d["name"] = styledName(entry.name, kSpelling);
  d["option"] = spelledName(entry.option, OptionSpelling::kCommandLine);
  py::list choices;
  for (const char* choice : entry.choices)
    if (choice != nullptr) choices.append(choice);
  d["choices"] = choices;
  d["values"] = valuesText(entry, kSpelling);
  auto value = [&entry](RunProfile profile) -> py::object {
    const double v = defaultOf(entry, profile);
    if (entry.kind == OptionKind::kChoice) return py::str(entry.choices[static_cast<int>(v)]);
    if (entry.kind == OptionKind::kWholeNumber) return py::int_(static_cast<int>(v));
    return py::float_(v);
  };
  d["tool_default"] = value(RunProfile::kTool);
  d["defined_call_default"] = value(RunProfile::kDefinedCall);
  d["default_rule"] = entry.defaultRule == nullptr
                          ? py::object(py::none())
                          : py::object(py::str(styledName(entry.defaultRule, kSpelling)));
  d["rule_value"] = entry.kind == OptionKind::kChoice && entry.defaultRule != nullptr
                        ? py::object(py::str(entry.choices[static_cast<int>(entry.ruleValue)]))
                        : py::object(py::none());
  d["sparse_only"] = entry.appliesTo == AppliesTo::kSparse;
  d["help"] = entry.help;
  return d;
}

}  // namespace

void applySamplerArguments(const SamplerArguments& a, SamplerOptions& options) {
  const RunProfile profile = profileOf(a.profile);
  RunOptionValues values;
  setChoice(values, RunOption::kSampler, a.sampler);
  setChoice(values, RunOption::kAlphaStep, a.alphaStep);
  if (a.threads != 0) values.set(RunOption::kThreads, a.threads);
  setNumber(values, RunOption::kPartitions, a.partitions);
  setNumber(values, RunOption::kOptimizeAfter, a.optimizeAfter);
  setNumber(values, RunOption::kOptimizeEvery, a.optimizeEvery);
  values.keepsAlpha = !options.reestimateAlpha;
  const std::vector<RunOptionError> errors = findRunOptionErrors(values, profile, kSpelling);
  if (!errors.empty()) throw py::value_error(errors.front().message);
  applyRunSettings(resolveRunSettings(values, profile), options);
}

void addRunOptionTable(py::module_& m) {
  m.def(
      "run_option_table",
      [] {
        py::list entries;
        for (std::size_t k = 0; k < kRunOptionCount; ++k)
          if ((runOptionTable()[k].frontEnds & kOnKeyword) != 0)
            entries.append(entryDict(runOptionTable()[k]));
        return entries;
      },
      "The table of run options that Python takes: name, option (the tool's), choices, "
      "values, tool_default, defined_call_default, default_rule, sparse_only, help.");
  m.def(
      "check_run_option",
      [](const std::string& name, double value) {
        for (std::size_t k = 0; k < kRunOptionCount; ++k) {
          const RunOptionEntry& entry = runOptionTable()[k];
          if (styledName(entry.name, kSpelling) != name || entry.kind == OptionKind::kChoice)
            continue;
          const std::string error = findValueError(entry.option, value, kSpelling);
          if (!error.empty()) throw py::value_error(error);
          return;
        }
        throw py::value_error("no run option takes a number named '" + name + "'");
      },
      py::arg("name"), py::arg("value"),
      "Raises ValueError, in the table's words, where the number is not one the option "
      "takes.");
}

}  // namespace velmora::python
