#include "cli/option_values.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sampler/api/domain.h"

namespace velmora::cli {
namespace {

// The error of a bad value. CLI11 puts "OPTION: " in front of a message a
// validator returns; a ConversionError thrown from the validator reaches
// the user as it is, so the message can read as a sentence.
[[noreturn]] void refuse(const std::string& message) { throw CLI::ConversionError(message); }

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A decimal integer; beyond the range of long long, `beyond` is set and
// the value is meaningless (strtoll's saturated value would pass for
// LLONG_MAX itself).
bool parseDecimalInteger(const std::string& text, long long& value, bool& beyond) {
  if (text.empty() || text.find_first_not_of("+-0123456789") != std::string::npos)
    return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  beyond = errno == ERANGE;
  return end == text.c_str() + text.size();
}

bool parseNumber(const std::string& text, double& value) {
  if (text.empty() || text.find_first_of(" \t\n") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// The double again in a spelling that CLI11's own conversion (through long
// double) turns into the very same double.
std::string exactSpelling(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A bound as people write it: 1e-15, 1e+06.
std::string shortSpelling(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// What the option takes, said from the side of the range that the value
// is on: "at least 1" for 0, "at most 2147483647" for 3000000000.
std::string rangeOf(long long smallest, long long largest, long long value) {
  if (largest != INT_MAX) return "from " + std::to_string(smallest) + " to " + std::to_string(largest);
  if (value > largest) return "at most " + std::to_string(largest);
  if (smallest == 0) return "0 or more";
  return "at least " + std::to_string(smallest);
}

}  // namespace

CLI::Validator integerOption(const std::string& option, long long smallest, long long largest) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long long value = 0;
        bool beyond = false;
        if (!parseDecimalInteger(text, value, beyond))
          refuse(option + ": " + inQuotes(text) + " is not an integer");
        if (beyond) value = text[0] == '-' ? LLONG_MIN : LLONG_MAX;
        if (beyond || value < smallest || value > largest)
          refuse(option + " must be " + rangeOf(smallest, largest, value) + ", not " + text);
        text = std::to_string(value);
        return "";
      },
      "");
}

CLI::Validator priorOption(const std::string& option) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double value = 0;
        if (!parseNumber(text, value)) refuse(option + ": " + inQuotes(text) + " is not a number");
        if (!(value > 0) || !std::isfinite(value))
          refuse(option + " must be a positive number, not " + text);
        if (!domain::betaIsSound(value))
          refuse(option + " must be from " + shortSpelling(domain::kLeastPrior) + " to " +
                 shortSpelling(domain::kGreatestPrior) +
                 ", where the sampler's arithmetic is sound, not " + text);
        text = exactSpelling(value);
        return "";
      },
      "");
}

CLI::Validator fractionOption(const std::string& option) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double value = 0;
        if (!parseNumber(text, value)) refuse(option + ": " + inQuotes(text) + " is not a number");
        if (!(value >= 0 && value <= 1))
          refuse(option + " must be a number from 0 to 1, not " + text);
        text = exactSpelling(value);
        return "";
      },
      "");
}

CLI::Validator nonEmptyOption(const std::string& option) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        if (text.empty()) refuse(option + ": the value is empty");
        return "";
      },
      "");
}

CLI::Validator choiceOption(const std::string& option, const std::vector<std::string>& names) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        for (std::size_t k = 0; k < names.size(); ++k)
          if (text == names[k]) {
            text = std::to_string(k);
            return "";
          }
        std::string list;
        for (std::size_t k = 0; k < names.size(); ++k)
          list += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + names[k];
        refuse(option + " must be " + list + ", not " + inQuotes(text));
        return "";
      },
      "");
}

}  // namespace velmora::cli
